// A build step of trakdex-cli: reads the English translation file (Qt's .ts XML, as lupdate writes it) and
// writes a C++ source with its finished translations, so that the tool has its English without Qt.
//
// usage: make_english_table TS_FILE OUTPUT_CPP
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// The strings are owned copies, because the views that Find returns point into the file text and
// that text is gone once Read has returned.
struct Translation {
    std::string context;
    std::string source;
    std::string english;
};

// The text of an XML element's content with its entities and character references resolved.
std::optional<std::string> Unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        // A '&' must have a ';' somewhere after it. Text without one cannot be resolved, and the
        // whole result is then nothing rather than a partial string.
        const std::size_t end = text.find(';', i);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view name = text.substr(i + 1, end - i - 1);
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name.size() > 1 && name[0] == '#') {
            // Both forms drop their prefix before the number is parsed: "#x41" is read from its
            // third character in base 16, "#65" from its second in base 10, and either gives 'A'.
            const bool hex = name[1] == 'x';
            unsigned long code = 0;
            try {
                // std::stoul throws when there are no digits to read or the value overflows, and
                // both cases end as an unresolved reference.
                code = std::stoul(std::string(name.substr(hex ? 2 : 1)), nullptr, hex ? 16 : 10);
            } catch (...) {
                return std::nullopt;
            }
            // UTF-8 of the code point.
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code < 0x800) {
                // Two bytes carry 5 + 6 bits: &#233; is 0xE9, so the lead byte is 0xC0 | 3 = 0xC3
                // and the second is 0x80 | 0x29 = 0xA9.
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                out += static_cast<char>(0xE0 | (code >> 12));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (code >> 18));
                out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
        } else {
            return std::nullopt;
        }
        // The loop's ++i then steps over the ';'. Resolved characters are not scanned again, so
        // "&amp;lt;" gives the text "&lt;" and not "<".
        i = end;
    }
    return out;
}

// The first element `tag` inside `text` from `from`: its start tag's attributes and its content; nothing
// when there is none. An empty element (<tag/>) has empty content.
struct Element {
    // Both views point into the text given to Find and are valid only as long as that text is.
    std::string_view attributes;
    std::string_view content;
    // An offset in the text given to Find, not in `content`, so it can be passed back as `from` to
    // get the next sibling.
    std::size_t end = 0;   // just past the element
};
// Matches plain text rather than parsing XML: the start tag ends at the first '>' and the element
// at the first closing tag of the same name, so an element must not hold another of its own name.
std::optional<Element> Find(std::string_view text, std::string_view tag, std::size_t from = 0)
{
    const std::string open = "<" + std::string(tag);
    for (std::size_t at = text.find(open, from); at != std::string_view::npos; at = text.find(open, at + 1)) {
        const std::size_t after = at + open.size();
        if (after >= text.size() || (text[after] != '>' && text[after] != ' ' && text[after] != '/'))
            continue;   // another tag that starts with the same letters
        const std::size_t close = text.find('>', after);
        if (close == std::string_view::npos)
            return std::nullopt;
        Element element;
        // With no attributes, as in <name>, this looks at the last letter of the tag, which is
        // still inside the text.
        if (text[close - 1] == '/') {
            element.attributes = text.substr(after, close - 1 - after);
            element.end = close + 1;
            return element;
        }
        element.attributes = text.substr(after, close - after);
        const std::string closing = "</" + std::string(tag) + ">";
        const std::size_t end = text.find(closing, close + 1);
        if (end == std::string_view::npos)
            return std::nullopt;
        element.content = text.substr(close + 1, end - close - 1);
        element.end = end + closing.size();
        return element;
    }
    return std::nullopt;
}

std::string Literal(std::string_view text)
{
    std::string out = "\"";
    // Read as unsigned, so that UTF-8 bytes from 0x80 up do not turn negative, pass for control
    // characters and get escaped.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char octal[8];
            // Always three digits, the most an octal escape takes, so a digit that follows stays
            // separate: a newline before "1" becomes \0121, read as \012 and then 1.
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Returns false so that Read can report and give up in one statement.
bool Fail(const std::string& why)
{
    std::cerr << "make_english_table: " << why << '\n';
    return false;
}

bool Read(std::string_view ts, std::vector<Translation>& out)
{
    for (std::size_t at = 0;;) {
        const std::optional<Element> context = Find(ts, "context", at);
        if (!context)
            return true;
        at = context->end;
        const std::optional<Element> name = Find(context->content, "name");
        if (!name)
            return Fail("a context without a name");
        const std::optional<std::string> contextName = Unescaped(name->content);
        // `m` counts within this context's content, while `at` counts within the whole file.
        for (std::size_t m = 0;;) {
            const std::optional<Element> message = Find(context->content, "message", m);
            if (!message)
                break;
            // Moved on before the checks below, since the `continue` for an unused translation
            // would otherwise find the same message forever.
            m = message->end;
            const std::optional<Element> source = Find(message->content, "source");
            const std::optional<Element> translation = Find(message->content, "translation");
            if (!source || !translation)
                return Fail("a message without its source or its translation");
            // Unfinished, obsolete and vanished translations are not used: the built-in text shows.
            if (translation->attributes.find("type=") != std::string_view::npos || translation->content.empty())
                continue;
            const std::optional<std::string> sourceText = Unescaped(source->content);
            const std::optional<std::string> english = Unescaped(translation->content);
            // The context name is checked only here, so one that cannot be resolved matters only
            // when a message of that context is used.
            if (!contextName || !sourceText || !english)
                return Fail("an unknown entity in " + std::string(source->content));
            out.push_back({ *contextName, *sourceText, *english });
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_english_table TS_FILE OUTPUT_CPP\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A failed open marks `in` itself, and copying its buffer does not clear that, so the check
    // still works after the read.
    if (!in) {
        std::cerr << "make_english_table: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::vector<Translation> translations;
    // The temporary string lives until the call has finished, long enough for the views Read takes
    // of it.
    if (!Read(text.str(), translations))
        return 1;
    // Sorted by context and source, so that a lookup is a binary search.
    std::sort(translations.begin(), translations.end(), [](const Translation& a, const Translation& b) {
        // The strings compare by byte value, context first, and a binary search over the table has
        // to use the same order.
        return std::tie(a.context, a.source) < std::tie(b.context, b.source);
    });

    std::ostringstream cpp;
    cpp << "// Made by make_english_table from " << argv[1] << "; changes belong in that file.\n"
        << "#include \"cli/english.h\"\n\n"
        << "const EnglishText kEnglishTexts[] = {\n";
    for (const Translation& t : translations)
        cpp << "    { " << Literal(t.context) << ", " << Literal(t.source) << ", " << Literal(t.english) << " },\n";
    cpp << "};\n"
        << "const std::size_t kEnglishTextCount = " << translations.size() << ";\n";

    // Written whole: a failed build leaves no half table behind.
    const std::string made = cpp.str();
    const std::string temporary = std::string(argv[2]) + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << made;
        // Flushed by hand because the destructor would drop a write error silently, and the rename
        // would then put a cut-off table in place.
        if (!out.flush()) {
            std::cerr << "make_english_table: cannot write " << temporary << '\n';
            return 1;
        }
    }
    // The output name is first touched here, so a return before this point leaves an earlier table
    // as it was. The stream's block has ended, so the file is closed by now.
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::cerr << "make_english_table: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
