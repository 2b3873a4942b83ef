/*
 * Loads two Qt translators once and switches between them at run time. Apply tells msg the current
 * language and then installs at most one of the pair, while English answers lookups made through
 * msg::Translations from the same English file. The object registers its own address with msg on
 * construction and withdraws it on destruction.
 */
#include "app/language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>

CLanguage::CLanguage()
{
    m_englishLoaded = m_english.load(QStringLiteral(":/i18n/trakdex_en.qm"));
    m_qtKoreanLoaded = m_qtKorean.load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
                                       QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    msg::SetEnglish(this);
}

CLanguage::~CLanguage()
{
    QCoreApplication::removeTranslator(&m_english);
    QCoreApplication::removeTranslator(&m_qtKorean);
    // The editor's messages go back to the built-in texts, unless another language object took over.
    if (msg::English() == this) {
        msg::SetLanguage(msg::Language::BuiltIn);
        msg::SetEnglish(nullptr);
    }
}

void CLanguage::Apply(msg::Language language)
{
    m_current = language;
    msg::SetLanguage(language);
    const bool english = language == msg::Language::English;
    // Both are taken out before one goes in, so applying the same language again does not stack
    // its translator twice.
    QCoreApplication::removeTranslator(&m_english);
    QCoreApplication::removeTranslator(&m_qtKorean);
    if (english ? m_englishLoaded : m_qtKoreanLoaded)
        QCoreApplication::installTranslator(english ? &m_english : &m_qtKorean);
    // The windows hear of it from posted events; they are delivered now, so that the change is whole.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

std::optional<std::string> CLanguage::English(std::string_view context, std::string_view source) const
{
    if (!m_englishLoaded)
        return std::nullopt;
    // A string_view need not end in a zero byte, so each is copied into a string for c_str().
    const QString text = m_english.translate(std::string(context).c_str(), std::string(source).c_str());
    if (text.isEmpty())
        return std::nullopt;
    return text.toStdString();
}

QString LanguageName(msg::Language language)
{
    return language == msg::Language::English ? QStringLiteral("en") : QStringLiteral("builtin");
}
