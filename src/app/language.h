// The window's language. With the built-in texts, the program's texts are its sources and Qt's own dialogs
// and buttons speak Korean (Qt's qtbase_ko translation, from Qt's translations folder), so that a question
// reads in one language; with English, the program's texts come from its English translation (made from
// translations/trakdex_en.ts into the resources) and Qt's dialogs keep Qt's English. The editor's
// messages take their English from the same translation (msg::Translations).
#pragma once

#include "framework/messages.h"

#include <QTranslator>

class CLanguage : public msg::Translations {
public:
    // Loads the translations; the built-in texts stay until Apply.
    CLanguage();
    // Removes what it installed: the built-in texts again, with Qt's own.
    ~CLanguage() override;
    CLanguage(const CLanguage&) = delete;
    CLanguage& operator=(const CLanguage&) = delete;

    // Makes `language` the language of the window and of the editor's messages. Every window hears of it
    // (QEvent::LanguageChange) before this returns.
    void Apply(msg::Language language);
    msg::Language Current() const { return m_current; }

    // Whether the program's English and Qt's Korean could be loaded.
    bool HasEnglish() const { return m_englishLoaded; }
    bool HasQtKorean() const { return m_qtKoreanLoaded; }

    std::optional<std::string> English(std::string_view context, std::string_view source) const override;

private:
    QTranslator m_english;
    QTranslator m_qtKorean;
    bool m_englishLoaded = false;
    bool m_qtKoreanLoaded = false;
    msg::Language m_current = msg::Language::BuiltIn;
};

// The profile's and the command line's names of the languages: "builtin", "en".
QString LanguageName(msg::Language language);
