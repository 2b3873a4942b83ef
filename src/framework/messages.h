// The texts the editor shows, in one table: each message has an id and its built-in text, a format whose
// numbered arguments (%1, %2...) the caller fills, so that a translation may put them in its own order.
// The language in use translates the built-in text: the window takes its English from Qt's translation
// of the program, the command-line tool from a table built from the same translation file; without
// either, or with the built-in language chosen, the built-in texts show.
#pragma once

#include <concepts>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Marks a built-in text for the translation file: the text itself, which the translation tools find in
// the source under its context (they read this as Qt's QT_TRANSLATE_NOOP).
#define TRAKDEX_TEXT(context, text) text

namespace msg {

// The contexts of the editor's texts in the translation file.
inline constexpr const char* kMessages = "Messages";   // the message table
inline constexpr const char* kColumns = "Columns";     // the grid's column and group titles

enum class Id : int {
    // Files and memory
    OutOfMemory,
    FileNotFound,
    FileAccessDenied,
    FileInUse,
    FileIsFolder,
    FileNotRegular,
    FileBadPath,
    FileReadFailed,
    FileWriteFailed,
    DiskFull,
    FileFailed,
    // Reading and opening lists
    ListCutShort,
    PriceFileCutShort,
    BytesAfterTables,
    DamageCutShort,
    DamageBytesAfter,
    PricesAndNewSongs,
    PricesOnly,
    NewSongsOnly,
    NoPricesNoNewSongs,
    ReadingCharts,
    SongTotal,
    // Commands on files
    NothingToSave,
    SaveAsPriceFile,
    PickChartFolder,
    NoFolderPicked,
    ChartsNotLoaded,
    OpenListFirst,
    AskSaveChanges,
    AskReplaceOtherList,
    AskReplaceUnreadList,
    AskSaveDamagedList,
    AskOverwriteChanged,
    AskWriteWithoutCopy,
    ListFileNotTarget,
    PriceFileNotTarget,
    WorkCancelled,
    FillingGrid,
    ReadingList,
    CheckingList,
    ComparingLists,
    ReadingCsv,
    // Cells
    NotInCodePage,
    ReadOnlyCell,
    NoSuchCell,
    EditingNotAllowed,
    CellRefused,
    IntegerRule,
    DecimalRule,
    TextRule,
    GenreRule,
    NoRowAboveBlock,
    FindingReplacements,
    // Filters
    NoSuchColumnNumber,
    FilterRefused,
    RowHiddenByFilter,
    FilterForms,
    FilterRangeReversed,
    NoSuchColumn,
    // CSV import
    CsvImported,
    MoreItems,
    CsvNotImported,
    CsvQuoteUnmatched,
    CsvNoHeader,
    GridNoTitles,
    CsvHeaderDiffers,
    CsvIdNotInGrid,
    CsvIdRowsTaken,
    CsvFieldCount,
    CsvIdUnreadable,
    CsvCellRefused,
    // The list check
    CheckTitle,
    CheckClean,
    CheckAtEntry,
    CheckAtRow,
    NewSongTable,
    PriceTable,
    DateTable,
    CheckNotInCodePage,
    CheckFillsField,
    CheckRepeatedId,
    CheckUnknownGenre,
    CheckEntryNoSong,
    CheckEntryRepeated,
    CheckDateOfNoSong,
    CheckDateId,
    CheckDateForm,
    CheckDateMissing,
    CheckDamagedFile,
    // The compare
    CompareTitle,
    ListsSame,
    ChangeKind,
    ChangeRow,
    ChangeOtherRow,
    ChangeId,
    ChangeColumn,
    ChangeOld,
    ChangeNew,
    ChangeRemoved,
    ChangeAdded,
    ChangeChanged,
    ChangeMoved,
    ChangeEntryRemoved,
    ChangeEntryAdded,
    // Song packs
    AddChartsTitle,
    PackUnreadable,
    PackEmpty,
    PackNoFolder,
    PackNoCharts,
    PackSameId,
    PackIdAmbiguous,
    PackAdded,
    PackChartFile,
    PackEffectAdded,
    PackEffectUpdated,
    PackEffectUnchanged,
    Count
};

// The message's built-in format.
const char* BuiltIn(Id id);

// The message in the language in use, its numbered arguments filled in.
class Arg {
public:
    Arg(std::string_view text) : m_text(text) {}
    Arg(const char* text) : m_text(text) {}
    Arg(const std::string& text) : m_text(text) {}
    template <std::integral T>
    Arg(T number) : m_text(std::to_string(number))
    {
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};
std::string Text(Id id, std::initializer_list<Arg> args = {});

// A format with its numbered arguments %1..%9 filled in; a % followed by anything else stays as it is, and
// so does a number without an argument.
std::string Fill(std::string_view format, std::initializer_list<Arg> args);

// ---- The language

enum class Language { BuiltIn, English };

// The language of a command-line option's value ("en"), or nothing for a name it does not know.
std::optional<Language> LanguageNamed(std::string_view name);

// Where English comes from: the English of a built-in text of a context, or nothing when it has none.
class Translations {
public:
    virtual ~Translations() = default;
    virtual std::optional<std::string> English(std::string_view context, std::string_view source) const = 0;
};

// The English texts (null: none, the built-in texts show in every language) and the language in use. Both
// are the process's, as a window has one language at a time.
void SetEnglish(const Translations* english);
const Translations* English();
void SetLanguage(Language language);
Language CurrentLanguage();

// A built-in text of a context in the language in use, or in the one given.
std::string Translate(std::string_view context, std::string_view source);
std::string TranslateTo(Language language, std::string_view context, std::string_view source);

} // namespace msg
