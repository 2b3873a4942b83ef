// The document: an empty shell that the editor's window needs. It holds no song data and no unsaved
// state: the view has both, and the window asks the view before closing.
#pragma once

#include "framework/commands.h"

#include <string>

class CTrakdexDoc : public CommandTarget {
public:
    CTrakdexDoc();

    // A new document: only the name changes back to the untitled one.
    bool OnNewDocument();
    // Opens the file for reading (a missing or unreadable file raises FileError) and reads nothing;
    // on success the document takes the file's path and name.
    bool OnOpenDocument(const std::string& path);

    const std::string& GetTitle() const { return m_title; }      // UTF-8
    const std::string& GetPathName() const { return m_pathName; }
    bool IsModified() const { return false; }

    const CommandTable& Commands() const override { return m_commands; }

private:
    std::string m_title;
    std::string m_pathName;
    CommandTable m_commands;   // the document handles no command
};
