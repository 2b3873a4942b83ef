// How a command ended, as a value for its caller. The command shows its own message through the shell
// (and the command router the standard report of a file error); the value tells the caller what kind of
// end that message reported, so that no caller reads a message's text to find out.
#pragma once

enum class Outcome {
    Done,          // the command did its work
    Cancelled,     // the user cancelled a question or a dialog: nothing changed
    Refused,       // not now: a disabled command, nothing to save, no list open, no folder picked, a paste
                   // or an import that the code page or the file's form refuses
    Failed,        // tried and could not: no chart found in the folder
    FileError,     // a file could not be read or written; the standard report was shown
    OutOfMemory,   // memory ran out; the standard report was shown
    Negative,      // a query's answer is negative or not clean: nothing found, findings, differences
};
