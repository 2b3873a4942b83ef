#include "framework/code_page.h"

#include <cerrno>
#include <iconv.h>
#include <memory>

namespace codepage {
namespace {

std::string& CurrentName()
{
    static std::string name = kDefault;
    return name;
}

// One iconv descriptor per direction, opened when first needed and kept for the process.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);   // every call starts in the initial state
        return m_cd;
    }

private:
    iconv_t m_cd;
};

struct Converters {
    std::string name;
    std::unique_ptr<Converter> toUtf8, toUtf32, fromUtf8;
};

Converters& Cache()
{
    static Converters cache;
    if (cache.name != CurrentName()) {
        cache.name = CurrentName();
        cache.toUtf8 = std::make_unique<Converter>("UTF-8", cache.name.c_str());
        cache.toUtf32 = std::make_unique<Converter>("UTF-32LE", cache.name.c_str());
        cache.fromUtf8 = std::make_unique<Converter>(cache.name.c_str(), "UTF-8");
    }
    return cache;
}

} // namespace

bool IsAscii(std::string_view bytes)
{
    for (unsigned char c : bytes)
        if (c >= 0x80)
            return false;
    return true;
}

namespace {

// Decodes with replacement of undecodable bytes; out receives the converted bytes.
void Decode(iconv_t cd, std::string_view bytes, std::string& out, std::string_view replacement)
{
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buffer[512];
    while (inLeft > 0) {
        char* o = buffer;
        std::size_t oLeft = sizeof buffer;
        std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer, static_cast<std::size_t>(o - buffer));
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: skip one byte and mark it.
            out.append(replacement);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
}

} // namespace

bool SetCurrent(const std::string& name)
{
    iconv_t probe = iconv_open("UTF-8", name.c_str());
    if (probe == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(probe);
    CurrentName() = name;
    return true;
}

const std::string& Current()
{
    return CurrentName();
}

std::string ToUtf8(std::string_view bytes)
{
    if (IsAscii(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    Decode(Cache().toUtf8->get(), bytes, out, "\xEF\xBF\xBD");
    return out;
}

std::u32string ToUtf32(std::string_view bytes)
{
    std::u32string result;
    if (IsAscii(bytes)) {
        result.assign(bytes.begin(), bytes.end());
        return result;
    }
    std::string raw;
    static const char32_t kReplacement = 0xFFFD;
    Decode(Cache().toUtf32->get(), bytes, raw,
           std::string_view(reinterpret_cast<const char*>(&kReplacement), sizeof kReplacement));
    result.resize(raw.size() / 4);
    for (std::size_t i = 0; i < result.size(); ++i) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.data()) + 4 * i;
        result[i] = char32_t(p[0]) | char32_t(p[1]) << 8 | char32_t(p[2]) << 16 | char32_t(p[3]) << 24;
    }
    return result;
}

std::optional<std::string> FromUtf8(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    iconv_t cd = Cache().fromUtf8->get();
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    std::string out;
    char buffer[512];
    while (inLeft > 0) {
        char* o = buffer;
        std::size_t oLeft = sizeof buffer;
        std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer, static_cast<std::size_t>(o - buffer));
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG)
            return std::nullopt;
    }
    return out;
}

std::size_t FitToWidth(std::string_view bytes, std::size_t maxBytes)
{
    if (bytes.size() <= maxBytes)
        return bytes.size();
    if (IsAscii(bytes.substr(0, maxBytes)))
        return maxBytes;
    // Walk character by character: convert one character at a time and see how many bytes it took.
    iconv_t cd = Cache().toUtf32->get();
    std::size_t pos = 0;
    while (pos < maxBytes) {
        char* in = const_cast<char*>(bytes.data()) + pos;
        std::size_t inLeft = bytes.size() - pos;
        char32_t one;
        char* o = reinterpret_cast<char*>(&one);
        std::size_t oLeft = sizeof one;
        std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        std::size_t used = static_cast<std::size_t>(in - (bytes.data() + pos));
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG)
            used = 1;   // undecodable byte: counts as a character of its own
        if (used == 0)
            used = 1;
        if (pos + used > maxBytes)
            break;
        pos += used;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return pos;
}

} // namespace codepage
