#include "framework/code_page.h"

#include "framework/format_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cuchar>
#include <cwchar>
#include <iconv.h>
#include <locale.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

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

// For a code page of one- and two-byte characters without shift states (CP949 and its kind), what iconv
// makes of every one-byte and every two-byte sequence, asked once. A text then decodes by lookups, exactly
// as iconv decodes it, without a call into iconv for each short cell text. Another code page (longer
// sequences, shift states, one sequence for several characters) leaves the table unusable, and iconv
// decodes.
class ByteTable {
public:
    explicit ByteTable(const char* codePage)
    {
        Converter converter("UTF-32LE", codePage);
        if (!converter.ok())
            return;
        for (int b = 0; b < 256; ++b) {
            const char one[1] = { static_cast<char>(b) };
            Probe probe = Ask(converter, one, 1);
            if (probe.kind == Probe::Longer) {
                m_single[b] = kLead;
                m_pairs.resize(256 * 256, kInvalid);
            } else if (probe.kind == Probe::Char) {
                m_single[b] = probe.c;
            } else if (probe.kind == Probe::Invalid || probe.kind == Probe::InvalidTaken) {
                m_single[b] = kInvalid;
            } else {
                return;
            }
        }
        for (int b = 0; b < 256; ++b) {
            if (m_single[b] != kLead)
                continue;
            for (int t = 0; t < 256; ++t) {
                const char two[2] = { static_cast<char>(b), static_cast<char>(t) };
                Probe probe = Ask(converter, two, 2);
                if (probe.kind == Probe::Char)
                    m_pairs[static_cast<std::size_t>(b * 256 + t)] = probe.c;
                else if (probe.kind == Probe::InvalidTaken)
                    m_pairs[static_cast<std::size_t>(b * 256 + t)] = kInvalidPair;
                else if (probe.kind != Probe::Invalid)
                    return;   // a longer sequence, or two bytes that are not one character
            }
        }
        m_usable = true;
    }

    bool usable() const { return m_usable; }

    // Whether every byte of the text decodes (as iconv would) and no character is one that `refused` names.
    template <typename Refused>
    bool DecodesWithout(std::string_view bytes, Refused refused) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        for (std::size_t i = 0, n = bytes.size(); i < n;) {
            char32_t c = m_single[p[i]];
            if (c == kLead) {
                c = i + 1 < n ? m_pairs[p[i] * 256u + p[i + 1]] : kInvalid;
                ++i;
            }
            ++i;
            if (c == kInvalid || c == kInvalidPair || refused(c))
                return false;
        }
        return true;
    }

    // Whether no character of the text decodes from more than one byte sequence (a byte that does not
    // decode counts as one for U+FFFD).
    bool WrittenOneWay(std::u32string_view text) const
    {
        std::call_once(m_manyWaysMade, [this] {   // once, when first asked
            std::vector<char32_t> all;
            auto shown = [](char32_t c) { return c == kInvalid || c == kInvalidPair ? char32_t(0xFFFD) : c; };
            for (int b = 0; b < 256; ++b)
                if (m_single[b] != kLead)
                    all.push_back(shown(m_single[b]));
            for (char32_t c : m_pairs)
                all.push_back(shown(c));
            std::sort(all.begin(), all.end());
            for (std::size_t i = 1; i < all.size(); ++i)
                if (all[i] == all[i - 1] && (m_manyWays.empty() || m_manyWays.back() != all[i]))
                    m_manyWays.push_back(all[i]);
        });
        return std::none_of(text.begin(), text.end(),
                            [this](char32_t c) { return std::binary_search(m_manyWays.begin(), m_manyWays.end(), c); });
    }

    // As Decode does it: a byte that starts no character, or a lead byte without its second byte,
    // becomes U+FFFD and the next byte starts afresh.
    void Decode(std::string_view bytes, std::u32string& out) const
    {
        out.clear();
        EachCharacter(bytes, [&out](char32_t c) {
            out.push_back(c);
            return true;
        });
    }

    // The same, with where each character starts (see codepage::ToUtf32).
    void Decode(std::string_view bytes, std::u32string& out, std::vector<std::size_t>& starts) const
    {
        out.clear();
        starts.clear();
        EachCharacter(bytes, [&](char32_t c, std::size_t at) {
            out.push_back(c);
            starts.push_back(at);
            return true;
        });
        starts.push_back(bytes.size());
    }

    // Whether a character starts at `at` (see codepage::StartsCharacter). A byte that leads no pair ends a
    // character (its own, or a pair's second byte), so the characters are counted from the first of the
    // lead bytes before `at`, not from the text's start.
    bool StartsCharacter(std::string_view bytes, std::size_t at) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        std::size_t i = at;
        while (i > 0 && m_single[p[i - 1]] == kLead)
            --i;
        for (char32_t c; i < at;)
            i += Read(p, i, bytes.size(), c);
        return i == at;
    }

    // Hands each character of the text to take, in order, while take returns true (take may also be told
    // where the character starts). Returns whether every character was taken.
    template <typename Take>
    bool EachCharacter(std::string_view bytes, Take&& take) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        for (std::size_t i = 0, n = bytes.size(); i < n;) {
            char32_t c;
            const std::size_t used = Read(p, i, n, c);
            const char32_t shown = c == kInvalid || c == kInvalidPair ? char32_t(0xFFFD) : c;
            bool taken;
            if constexpr (std::is_invocable_v<Take, char32_t, std::size_t>)
                taken = take(shown, i);
            else
                taken = take(shown);
            if (!taken)
                return false;
            i += used;
        }
        return true;
    }

private:
    static constexpr char32_t kInvalid = 0xFFFFFFFF;
    static constexpr char32_t kLead = 0xFFFFFFFE;
    static constexpr char32_t kInvalidPair = 0xFFFFFFFD;   // two bytes that iconv takes as one bad code

    // The character at p[i] of n bytes into c (kInvalid, kInvalidPair or a code), and how many bytes it
    // takes: a lead byte without a second byte that makes a pair is a character of its own.
    std::size_t Read(const unsigned char* p, std::size_t i, std::size_t n, char32_t& c) const
    {
        c = m_single[p[i]];
        if (c != kLead)
            return 1;
        c = i + 1 < n ? m_pairs[p[i] * 256u + p[i + 1]] : kInvalid;
        return c == kInvalid ? 1 : 2;
    }

    struct Probe {
        enum Kind { Char, Longer, Invalid, InvalidTaken, Other } kind = Other;
        char32_t c = 0;
    };

    // What iconv makes of exactly these bytes: one character from all of them, a sequence that needs
    // more bytes, an invalid sequence, or anything else.
    static Probe Ask(const Converter& converter, const char* bytes, std::size_t size)
    {
        iconv_t cd = converter.get();
        char* in = const_cast<char*>(bytes);
        std::size_t inLeft = size;
        unsigned char out[16];
        char* o = reinterpret_cast<char*>(out);
        std::size_t oLeft = sizeof out;
        const std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        const std::size_t produced = sizeof out - oLeft;
        Probe probe;
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == EINVAL && produced == 0 && inLeft == size)
                probe.kind = Probe::Longer;
            else if (errno == EILSEQ && produced == 0 && inLeft == size)
                probe.kind = Probe::Invalid;
            else if (errno == EILSEQ && produced == 0 && inLeft == 0)
                probe.kind = Probe::InvalidTaken;   // see Decode
            return probe;
        }
        // A shift state left open would show in the flush.
        char* flushOut = o;
        std::size_t flushLeft = oLeft;
        iconv(cd, nullptr, nullptr, &flushOut, &flushLeft);
        if (inLeft == 0 && produced == 4 && flushLeft == oLeft) {
            probe.kind = Probe::Char;
            probe.c = char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
        }
        return probe;
    }

    char32_t m_single[256] = {};
    std::vector<char32_t> m_pairs;
    bool m_usable = false;
    mutable std::once_flag m_manyWaysMade;
    mutable std::vector<char32_t> m_manyWays;   // sorted: the characters more than one sequence decodes to
};

// The converters of the current code page. A thread has its own (an iconv descriptor keeps the state of
// a conversion), so that work spread over threads may convert texts at the same time.
struct Converters {
    std::string name;
    std::unique_ptr<Converter> toUtf8, toUtf32, fromUtf8;
};

Converters& Cache()
{
    thread_local Converters cache;
    if (cache.name != CurrentName()) {
        cache.name = CurrentName();
        cache.toUtf8 = std::make_unique<Converter>("UTF-8", cache.name.c_str());
        cache.toUtf32 = std::make_unique<Converter>("UTF-32LE", cache.name.c_str());
        cache.fromUtf8 = std::make_unique<Converter>(cache.name.c_str(), "UTF-8");
    }
    return cache;
}

// The current code page's table, when it has a usable one. Tables only answer questions once made, so
// every thread shares them: each is made once, when first needed, and kept for the process.
const ByteTable* UsableTable()
{
    thread_local std::string name;
    thread_local const ByteTable* table = nullptr;
    if (!table || name != CurrentName()) {
        static std::mutex mutex;
        static std::map<std::string, std::unique_ptr<ByteTable>> made;
        std::lock_guard lock(mutex);
        std::unique_ptr<ByteTable>& entry = made[CurrentName()];
        if (!entry)
            entry = std::make_unique<ByteTable>(CurrentName().c_str());
        name = CurrentName();
        table = entry.get();
    }
    return table->usable() ? table : nullptr;
}

} // namespace

// Eight bytes at a time: a search looks at every cell, and most cells are short ASCII texts.
bool IsAscii(std::string_view bytes)
{
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= bytes.size(); i += 8) {
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

namespace {

// Whether the bytes that iconv took before it reported an error already hold the bad code: they do not
// convert on their own either.
bool TookTheBadCode(iconv_t cd, char* start, char* stop)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::size_t inLeft = static_cast<std::size_t>(stop - start);
    char buffer[512];
    while (inLeft > 0) {
        char* o = buffer;
        std::size_t oLeft = sizeof buffer;
        if (iconv(cd, &start, &inLeft, &o, &oLeft) == static_cast<std::size_t>(-1) && errno != E2BIG)
            return true;
    }
    return false;
}

// Runs bytes through a converter, appending to out, and ends with the converter's return to its initial
// state (nothing for a code page without shift states). A byte that cannot be converted becomes
// `replacement` when one is given, so that decoding never fails; without one the conversion fails.
// The converter writes straight into `out`, given room for the whole text at once: glibc converts through
// an inner form, and an output that fills up makes it convert again what it had taken beyond the room, so
// that a long text written a little at a time would be converted many times over.
bool Convert(iconv_t cd, std::string_view bytes, std::string& out, std::optional<std::string_view> replacement)
{
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    bool closing = false;
    std::size_t used = out.size();
    const auto makeRoom = [&](std::size_t room) { out.resize(used + std::max<std::size_t>(room, 16)); };
    makeRoom(inLeft + inLeft / 2);   // as much as most texts take
    for (;;) {
        char* const start = in;
        char* o = out.data() + used;
        std::size_t oLeft = out.size() - used;
        std::size_t r = closing ? iconv(cd, nullptr, nullptr, &o, &oLeft) : iconv(cd, &in, &inLeft, &o, &oLeft);
        used = static_cast<std::size_t>(o - out.data());
        if (r != static_cast<std::size_t>(-1)) {
            if (closing) {
                out.resize(used);
                return true;
            }
            closing = true;   // all input taken
        } else if (errno == E2BIG) {
            makeRoom(2 * (out.size() - used) + 2 * inLeft);
        } else if (closing || !replacement) {
            out.resize(used);
            return false;
        } else {
            // EILSEQ or EINVAL: mark the bad code and go on after it. iconv stops at its first byte, which
            // is skipped; but glibc's CP949 steps over an unassigned two-byte code before it reports it,
            // and then the code is behind already (skipping a byte more would lose a character, or at the
            // end of the text run past it).
            out.resize(used);
            out.append(*replacement);
            used = out.size();
            if (in == start || !TookTheBadCode(cd, start, in)) {
                ++in;
                --inLeft;
            }
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            makeRoom(inLeft + inLeft / 2);
        }
    }
}

// Converts the whole text from the initial state; nothing when some of it cannot be converted.
std::optional<std::string> ConvertWhole(const Converter& converter, std::string_view text)
{
    std::string out;
    if (!Convert(converter.get(), text, out, std::nullopt))
        return std::nullopt;
    return out;
}

// Characters of many scripts; those that the code page has must each come back as they went, alone
// and together, so that a cell's text never depends on its neighbours.
constexpr const char* kProbe[] = {
    "\xC3\xA9", "\xC3\x9F", "\xC3\xB1", "\xC5\x93", "\xD0\xB6", "\xCE\xB1", "\xD7\x90", "\xD8\xB9", "\xE0\xB8\x81",
    "\xEA\xB0\x80", "\xED\x9E\xA3", "\xE4\xB8\xAD", "\xE6\x96\x87", "\xE6\x97\xA5", "\xE3\x81\x82",
    "\xEF\xBD\xB1", "\xE2\x82\xAC", "\xE2\x82\xA9", "\xC2\xA5", "\xF0\x9F\x8E\xB5",
};

} // namespace

Fitness Check(const std::string& name)
{
    if (name.empty())
        return Fitness::Unknown;   // iconv would take it for the locale's character set
    if (name.find('/') != std::string::npos)
        return Fitness::WithOptions;
    Converter decoder("UTF-8", name.c_str()), encoder(name.c_str(), "UTF-8");
    if (!decoder.ok() || !encoder.ok())
        return Fitness::Unknown;
    // Every ASCII byte is its ASCII character, alone and in a row, both ways.
    std::string ascii;
    for (int c = 0; c < 0x80; ++c) {
        const std::string one(1, static_cast<char>(c));
        if (ConvertWhole(decoder, one) != one || ConvertWhole(encoder, one) != one)
            return Fitness::Unusable;
        ascii += one;
    }
    if (ConvertWhole(decoder, ascii) != ascii || ConvertWhole(encoder, ascii) != ascii)
        return Fitness::Unusable;
    // The bytes of each probe character that the code page has come back byte for byte through the text
    // they stand for, and between ASCII letters the character takes the same bytes as alone (no shift
    // sequence); all of them in a row come back too. (Some characters are stored as another one, such
    // as a yen sign as the backslash of a Japanese code page: it is the bytes that must stay.)
    std::string text, bytes;
    for (const char* character : kProbe) {
        const std::optional<std::string> encoded = ConvertWhole(encoder, character);
        if (!encoded)
            continue;
        const std::optional<std::string> decoded = ConvertWhole(decoder, *encoded);
        if (!decoded || ConvertWhole(encoder, *decoded) != encoded ||
            ConvertWhole(encoder, "A" + *decoded + "A") != "A" + *encoded + "A")
            return Fitness::Unusable;
        text += *decoded;
        bytes += *encoded;
    }
    if (ConvertWhole(encoder, text) != bytes || ConvertWhole(decoder, bytes) != text)
        return Fitness::Unusable;
    return Fitness::Usable;
}

std::string RefusalText(const std::string& name)
{
    const char* why = "code page that keeps shift states or changes ASCII: ";
    switch (Check(name)) {
    case Fitness::Unknown: why = "unknown code page: "; break;
    case Fitness::WithOptions: why = "code page with iconv options after '/', which would change texts silently: "; break;
    case Fitness::Usable:
    case Fitness::Unusable: break;
    }
    return why + QuotedText(name) + " (code pages that work: CP949, CP936, CP950, CP932, CP1252, ISO-8859-1, EUC-KR, UTF-8)";
}

bool SetCurrent(const std::string& name)
{
    if (Check(name) != Fitness::Usable)
        return false;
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
    Convert(Cache().toUtf8->get(), bytes, out, "\xEF\xBF\xBD");
    return out;
}

bool ReadsAsDecoded(std::string_view bytes, std::string_view utf8)
{
    if (IsAscii(bytes))
        return bytes == utf8;
    const ByteTable* table = UsableTable();
    if (!table)
        return ToUtf8(bytes) == utf8;
    // Each decoded character against the UTF-8 bytes at its place, encoded as ToUtf8 writes it.
    const auto* text = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t at = 0;
    auto next = [&](char32_t byte) { return at < size && text[at++] == byte; };
    const bool same = table->EachCharacter(bytes, [&](char32_t c) {
        if (c < 0x80)
            return next(c);
        if (c < 0x800)
            return next(0xC0 | c >> 6) && next(0x80 | (c & 0x3F));
        if (c < 0x10000)
            return next(0xE0 | c >> 12) && next(0x80 | (c >> 6 & 0x3F)) && next(0x80 | (c & 0x3F));
        return next(0xF0 | c >> 18) && next(0x80 | (c >> 12 & 0x3F)) && next(0x80 | (c >> 6 & 0x3F)) &&
               next(0x80 | (c & 0x3F));
    });
    return same && at == size;
}

bool Decodes(std::string_view bytes)
{
    if (IsAscii(bytes))
        return true;
    iconv_t cd = Cache().toUtf32->get();
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buffer[512];
    while (inLeft > 0) {
        char* o = buffer;
        std::size_t oLeft = sizeof buffer;
        if (iconv(cd, &in, &inLeft, &o, &oLeft) == static_cast<std::size_t>(-1) && errno != E2BIG)
            return false;   // EILSEQ, or EINVAL for a lead byte cut at the end
    }
    return true;
}

bool IsPlainText(std::string_view bytes)
{
    auto control = [](char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); };
    if (IsAscii(bytes))
        return std::none_of(bytes.begin(), bytes.end(), [&](char b) { return control(static_cast<unsigned char>(b)); });
    if (const ByteTable* table = UsableTable())
        return table->DecodesWithout(bytes, control);   // one pass, without iconv
    if (!Decodes(bytes))
        return false;
    thread_local std::u32string wide;
    ToUtf32(bytes, wide);
    return std::none_of(wide.begin(), wide.end(), control);
}

std::u32string ToUtf32(std::string_view bytes)
{
    std::u32string result;
    ToUtf32(bytes, result);
    return result;
}

void ToUtf32(std::string_view bytes, std::u32string& result)
{
    if (IsAscii(bytes)) {
        result.assign(bytes.begin(), bytes.end());
        return;
    }
    if (const ByteTable* table = UsableTable()) {
        table->Decode(bytes, result);
        return;
    }
    std::string raw;
    static const char32_t kReplacement = 0xFFFD;
    Convert(Cache().toUtf32->get(), bytes, raw, std::string_view(reinterpret_cast<const char*>(&kReplacement), sizeof kReplacement));
    result.resize(raw.size() / 4);
    for (std::size_t i = 0; i < result.size(); ++i) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.data()) + 4 * i;
        result[i] = char32_t(p[0]) | char32_t(p[1]) << 8 | char32_t(p[2]) << 16 | char32_t(p[3]) << 24;
    }
}

void ToUtf32(std::string_view bytes, std::u32string& result, std::vector<std::size_t>& starts)
{
    if (IsAscii(bytes)) {
        result.assign(bytes.begin(), bytes.end());
        starts.resize(bytes.size() + 1);
        for (std::size_t i = 0; i <= bytes.size(); ++i)
            starts[i] = i;
        return;
    }
    if (const ByteTable* table = UsableTable()) {
        table->Decode(bytes, result, starts);
        return;
    }
    // One character at a time, as FitToWidth walks: a byte that does not decode is a character of its own.
    result.clear();
    starts.clear();
    iconv_t cd = Cache().toUtf32->get();
    for (std::size_t pos = 0; pos < bytes.size();) {
        char* in = const_cast<char*>(bytes.data()) + pos;
        std::size_t inLeft = bytes.size() - pos;
        char32_t one = 0xFFFD;
        char* o = reinterpret_cast<char*>(&one);
        std::size_t oLeft = sizeof one;
        const std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        std::size_t used = static_cast<std::size_t>(in - (bytes.data() + pos));
        if ((r == static_cast<std::size_t>(-1) && errno != E2BIG) || oLeft != 0) {
            used = 1;
            one = 0xFFFD;
        }
        result.push_back(one);
        starts.push_back(pos);
        pos += used == 0 ? 1 : used;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    starts.push_back(bytes.size());
}

bool StartsCharacter(std::string_view bytes, std::size_t at)
{
    if (at == 0 || at >= bytes.size())
        return at == 0 || at == bytes.size();
    if (static_cast<unsigned char>(bytes[at - 1]) < 0x80)
        return true;   // an ASCII byte is a character of its own (see IsAscii), or a pair's second byte
    if (const ByteTable* table = UsableTable())
        return table->StartsCharacter(bytes, at);
    std::u32string characters;
    std::vector<std::size_t> starts;
    ToUtf32(bytes, characters, starts);
    return std::binary_search(starts.begin(), starts.end(), at);
}

namespace {

// UTF-8 decoding comes from the C library's C.UTF-8 locale, whatever locale the process runs in.
locale_t Utf8Locale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return locale;
}

} // namespace

bool WrittenOneWay(std::u32string_view text)
{
    const ByteTable* table = UsableTable();
    return table && table->WrittenOneWay(text);
}

std::optional<std::u32string> DecodeUtf8(std::string_view utf8)
{
    locale_t utf8Locale = Utf8Locale();
    if (!utf8Locale)
        return std::nullopt;
    const locale_t previous = uselocale(utf8Locale);
    std::u32string text;
    std::mbstate_t state {};
    bool valid = true;
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t c = 0;
        const std::size_t used = std::mbrtoc32(&c, utf8.data() + at, utf8.size() - at, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2) ||
            used == static_cast<std::size_t>(-3)) {
            valid = false;
            break;
        }
        text.push_back(c);
        at += used == 0 ? 1 : used;   // 0: a NUL character, one byte long
    }
    uselocale(previous);
    if (!valid)
        return std::nullopt;
    return text;
}

std::optional<std::string> FromUtf8(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    return ConvertWhole(*Cache().fromUtf8, utf8);
}

EncodedTexts FromUtf8Each(const std::vector<std::string_view>& texts)
{
    EncodedTexts encoded;
    encoded.m_places.resize(texts.size());
    std::size_t bytes = 0;
    for (const std::string_view text : texts)
        bytes += text.size();
    encoded.m_bytes.reserve(bytes);   // as much as the UTF-8: a code page the editor takes needs no more
    // The texts that are not ASCII are converted as one, each ended by a NUL: a code page the editor takes
    // writes every ASCII byte as it is and keeps no state from one character to the next. Should a text
    // hold a NUL of its own, or the output not hold exactly one NUL a text (a character written with a
    // NUL byte), or any text not encode, each is encoded on its own.
    std::string joined;
    std::vector<std::size_t> together;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string_view text = texts[i];
        if (IsAscii(text)) {
            encoded.Add(i, text);
        } else {
            joined.append(text);
            joined.push_back('\0');
            together.push_back(i);
        }
    }
    if (together.empty())
        return encoded;
    const auto ends = static_cast<std::ptrdiff_t>(together.size());
    std::optional<std::string> all;
    if (std::count(joined.begin(), joined.end(), '\0') == ends)
        all = ConvertWhole(*Cache().fromUtf8, joined);
    if (all && std::count(all->begin(), all->end(), '\0') == ends) {
        std::size_t at = 0;
        for (const std::size_t i : together) {
            const std::size_t end = all->find('\0', at);
            encoded.Add(i, std::string_view(*all).substr(at, end - at));
            at = end + 1;
        }
        return encoded;
    }
    for (const std::size_t i : together)
        if (const std::optional<std::string> one = FromUtf8(texts[i]))
            encoded.Add(i, *one);
    return encoded;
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
