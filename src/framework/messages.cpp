/*
 * Turns a message id into a finished string, in the built-in wording or in English. Text takes the
 * format from a constant table indexed by the id, has Translate swap it for the English one when
 * that language is chosen and a source of English is set, and lets Fill put the arguments in last.
 * The built-in text is itself the key for the translation, so changing its wording here also
 * changes what is looked up. The language and the English source are plain process-wide variables,
 * so they must not be set while another thread asks for a text.
 */
#include "framework/messages.h"

#include <array>
#include <cstddef>

namespace msg {

namespace {

// One row of the table. The id serves the compile-time check in InIdOrder; BuiltIn finds a text by
// its position and does not compare ids.
struct Entry {
    Id id;
    // Points to a string literal, so it stays valid for the life of the process and nobody frees
    // it.
    const char* text;
};

// clang-format off
constexpr Entry kTable[] = {
    { Id::OutOfMemory, TRAKDEX_TEXT("Messages", "메모리가 부족합니다..") },
    { Id::FileNotFound, TRAKDEX_TEXT("Messages", "파일을 찾을 수 없습니다: %1..") },
    { Id::FileAccessDenied, TRAKDEX_TEXT("Messages", "파일에 접근할 권한이 없습니다: %1..") },
    { Id::FileInUse, TRAKDEX_TEXT("Messages", "다른 프로그램이 파일을 사용하고 있습니다: %1..") },
    { Id::FileIsFolder, TRAKDEX_TEXT("Messages", "파일이 아니라 폴더입니다: %1..") },
    { Id::FileNotRegular, TRAKDEX_TEXT("Messages", "일반 파일이 아닙니다: %1..") },
    { Id::FileBadPath, TRAKDEX_TEXT("Messages", "파일 경로가 올바르지 않습니다: %1..") },
    { Id::FileReadFailed, TRAKDEX_TEXT("Messages", "파일을 읽는 중 오류가 발생했습니다: %1..") },
    { Id::FileWriteFailed, TRAKDEX_TEXT("Messages", "파일을 쓰는 중 오류가 발생했습니다: %1..") },
    { Id::DiskFull, TRAKDEX_TEXT("Messages", "디스크가 가득 찼습니다: %1..") },
    { Id::FileFailed, TRAKDEX_TEXT("Messages", "파일 오류가 발생했습니다: %1..") },

    { Id::ListCutShort, TRAKDEX_TEXT("Messages", "%1 파일이 중간에 끝났습니다. 온전한 항목만 읽었습니다 (곡 %2 개, 신곡 %3 개, 가격 %4 개, 등록일 %5 개)..") },
    { Id::PriceFileCutShort, TRAKDEX_TEXT("Messages", "%1 파일이 중간에 끝났습니다. 온전한 항목만 읽었습니다 (신곡 %2 개, 가격 %3 개, 등록일 %4 개)..") },
    { Id::BytesAfterTables, TRAKDEX_TEXT("Messages", "%1 파일의 마지막 표 뒤에 %2 바이트가 더 있습니다. 그 바이트는 읽지 않았습니다..") },
    { Id::DamageCutShort, TRAKDEX_TEXT("Messages", "파일이 중간에 끝났습니다. 온전한 항목만 읽었습니다") },
    { Id::DamageBytesAfter, TRAKDEX_TEXT("Messages", "파일의 마지막 표 뒤에 %1 바이트가 더 있습니다") },
    { Id::PricesAndNewSongs, TRAKDEX_TEXT("Messages", "가격이 정해진 곡이 %1 개, 신곡이 %2 개 있습니다..") },
    { Id::PricesOnly, TRAKDEX_TEXT("Messages", "가격이 정해진 곡이 %1 개 있습니다..") },
    { Id::NewSongsOnly, TRAKDEX_TEXT("Messages", "신곡이 %1 개 있습니다..") },
    { Id::NoPricesNoNewSongs, TRAKDEX_TEXT("Messages", "가격이 정해진 곡도, 신곡도 없습니다..") },
    { Id::ReadingCharts, TRAKDEX_TEXT("Messages", "qnt 파일을 읽는 중..") },
    { Id::SongTotal, TRAKDEX_TEXT("Messages", "Total : %1") },

    { Id::NothingToSave, TRAKDEX_TEXT("Messages", "저장 할 내용이 없습니다..") },
    { Id::SaveAsPriceFile, TRAKDEX_TEXT("Messages", "%1 파일은 목록과 함께 저장되는 가격 파일이라서 그 이름으로는 목록을 저장할 수 없습니다..") },
    { Id::PickChartFolder, TRAKDEX_TEXT("Messages", "Select the fodler that JMN files are included") },
    { Id::NoFolderPicked, TRAKDEX_TEXT("Messages", "폴더 열기 실패..") },
    { Id::ChartsNotLoaded, TRAKDEX_TEXT("Messages", "qnt 파일 로드 실패..") },
    { Id::OpenListFirst, TRAKDEX_TEXT("Messages", "Trakdex.dat 파일을 먼저 열어주세요..") },
    { Id::AskSaveChanges, TRAKDEX_TEXT("Messages", "변경 내용을 %1 파일에 저장하시겠습니까..") },
    { Id::AskReplaceOtherList, TRAKDEX_TEXT("Messages", "%1 파일이 이미 있습니다. 새 목록으로 바꾸시겠습니까..") },
    { Id::AskReplaceUnreadList, TRAKDEX_TEXT("Messages", "%1 파일은 지금 목록을 읽어 온 파일이 아닙니다. 이 파일을 지금 목록으로 바꾸시겠습니까..") },
    { Id::AskSaveDamagedList, TRAKDEX_TEXT("Messages", "%1 파일은 손상되어 있습니다. 저장하면 이 파일이 읽을 수 있었던 내용만으로 바뀝니다. 저장하시겠습니까..") },
    { Id::AskOverwriteChanged, TRAKDEX_TEXT("Messages", "%1 파일을 마지막으로 읽거나 저장한 뒤에 다른 프로그램이 바꾸었습니다. 덮어쓰시겠습니까..") },
    { Id::AskWriteWithoutCopy, TRAKDEX_TEXT("Messages", "%1 폴더에 쓸 수 없어서 저장하기 전에 사본을 만들 수 없습니다. 사본 없이 파일에 바로 쓰시겠습니까..") },
    { Id::ListFileNotTarget, TRAKDEX_TEXT("Messages", "%1 파일은 지금 목록의 파일이라서 덮어쓸 수 없습니다..") },
    { Id::PriceFileNotTarget, TRAKDEX_TEXT("Messages", "%1 파일은 지금 목록의 가격 파일이라서 덮어쓸 수 없습니다..") },
    { Id::WorkCancelled, TRAKDEX_TEXT("Messages", "작업을 취소했습니다. 목록과 파일은 그대로입니다..") },
    { Id::FillingGrid, TRAKDEX_TEXT("Messages", "목록을 표에 채우는 중..") },
    { Id::ReadingList, TRAKDEX_TEXT("Messages", "목록 파일을 읽는 중..") },
    { Id::CheckingList, TRAKDEX_TEXT("Messages", "목록을 검사하는 중..") },
    { Id::ComparingLists, TRAKDEX_TEXT("Messages", "두 목록을 비교하는 중..") },
    { Id::ReadingCsv, TRAKDEX_TEXT("Messages", "CSV 파일을 읽는 중..") },

    { Id::NotInCodePage, TRAKDEX_TEXT("Messages", "%1 코드 페이지에 없는 글자는 넣을 수 없습니다") },
    { Id::ReadOnlyCell, TRAKDEX_TEXT("Messages", "고칠 수 없는 칸입니다") },
    { Id::NoSuchCell, TRAKDEX_TEXT("Messages", "표에 그런 칸이 없습니다") },
    { Id::EditingNotAllowed, TRAKDEX_TEXT("Messages", "지금은 표를 고칠 수 없습니다") },
    { Id::CellRefused, TRAKDEX_TEXT("Messages", "%1행 %2 칸: %3..") },
    { Id::IntegerRule, TRAKDEX_TEXT("Messages", "%1부터 %2까지의 정수만 넣을 수 있습니다") },
    { Id::DecimalRule, TRAKDEX_TEXT("Messages", "32비트 실수에 담기는 유한한 십진수만 넣을 수 있습니다") },
    { Id::TextRule, TRAKDEX_TEXT("Messages", "제어 문자가 없고 %1 코드 페이지로 %2바이트 이하인 글자만 넣을 수 있습니다") },
    { Id::GenreRule, TRAKDEX_TEXT("Messages", "장르 표의 이름(%1)이나 0부터 65535까지의 정수만 넣을 수 있습니다") },
    { Id::NoRowAboveBlock, TRAKDEX_TEXT("Messages", "블록 위에 복사할 행이 없습니다..") },
    { Id::FindingReplacements, TRAKDEX_TEXT("Messages", "바꿀 칸을 찾는 중..") },

    { Id::NoSuchColumnNumber, TRAKDEX_TEXT("Messages", "%1 번 열은 없습니다..") },
    { Id::FilterRefused, TRAKDEX_TEXT("Messages", "%1 열의 필터 \"%2\": %3..") },
    { Id::RowHiddenByFilter, TRAKDEX_TEXT("Messages", "%1행은 필터에 가려져 있습니다..") },
    { Id::FilterForms, TRAKDEX_TEXT("Messages", "숫자 N, 비교 <N, >N, <=N, >=N, 범위 N..M, 빈 칸을 찾는 = 중 하나여야 합니다") },
    { Id::FilterRangeReversed, TRAKDEX_TEXT("Messages", "범위 N..M 의 N 이 M 보다 큽니다") },
    { Id::NoSuchColumn, TRAKDEX_TEXT("Messages", "그런 열이 없습니다") },

    { Id::CsvImported, TRAKDEX_TEXT("Messages", "CSV 가져오기: 바뀐 칸 %1 개, 바뀐 줄 %2 개..") },
    { Id::MoreItems, TRAKDEX_TEXT("Messages", "%1 외 %2 개") },
    { Id::CsvNotImported, TRAKDEX_TEXT("Messages", "%1 가져오지 않았습니다..") },
    { Id::CsvQuoteUnmatched, TRAKDEX_TEXT("Messages", "CSV 파일 %1번째 줄의 따옴표가 맞지 않습니다.") },
    { Id::CsvNoHeader, TRAKDEX_TEXT("Messages", "CSV 파일에 머리글이 없습니다.") },
    { Id::GridNoTitles, TRAKDEX_TEXT("Messages", "표에 열 제목이 없습니다.") },
    { Id::CsvHeaderDiffers, TRAKDEX_TEXT("Messages", "CSV 파일의 머리글이 표의 열 제목과 다릅니다: %1번째 열 %2 (표: %3).") },
    { Id::CsvIdNotInGrid, TRAKDEX_TEXT("Messages", "CSV 파일 %1번째 줄의 곡 ID %2 은(는) 표에 없습니다.") },
    { Id::CsvIdRowsTaken, TRAKDEX_TEXT("Messages", "CSV 파일 %1번째 줄의 곡 ID %2 은(는) 표에 %3 개뿐인데 앞선 줄이 이미 모두 차지했습니다 (줄 번호: %4).") },
    { Id::CsvFieldCount, TRAKDEX_TEXT("Messages", "CSV 파일 %1번째 줄의 칸이 %2 개입니다 (%3 개여야 합니다).") },
    { Id::CsvIdUnreadable, TRAKDEX_TEXT("Messages", "CSV 파일 %1번째 줄의 곡 ID %2를 읽을 수 없습니다.") },
    { Id::CsvCellRefused, TRAKDEX_TEXT("Messages", "CSV 파일 %1번째 줄의 %2 칸: %3.") },

    { Id::CheckTitle, TRAKDEX_TEXT("Messages", "检查") },
    { Id::CheckClean, TRAKDEX_TEXT("Messages", "목록에서 문제를 찾지 못했습니다..") },
    { Id::CheckAtEntry, TRAKDEX_TEXT("Messages", "%1 항목 %2, ID %3: ") },
    { Id::CheckAtRow, TRAKDEX_TEXT("Messages", "%1 행, ID %2: ") },
    { Id::NewSongTable, TRAKDEX_TEXT("Messages", "신곡") },
    { Id::PriceTable, TRAKDEX_TEXT("Messages", "가격") },
    { Id::DateTable, TRAKDEX_TEXT("Messages", "등록일") },
    { Id::CheckNotInCodePage, TRAKDEX_TEXT("Messages", "%1 의 바이트를 코드 페이지 %2 로 읽을 수 없습니다..") },
    { Id::CheckFillsField, TRAKDEX_TEXT("Messages", "%1 이(가) %2 바이트를 NUL 없이 모두 채웁니다..") },
    { Id::CheckRepeatedId, TRAKDEX_TEXT("Messages", "곡 ID 가 %1 행의 곡과 같습니다..") },
    { Id::CheckUnknownGenre, TRAKDEX_TEXT("Messages", "장르 번호 %1 은(는) 장르 표(0~%2)에 없습니다..") },
    { Id::CheckEntryNoSong, TRAKDEX_TEXT("Messages", "이 ID 의 곡이 없습니다..") },
    { Id::CheckEntryRepeated, TRAKDEX_TEXT("Messages", "%1 항목 %2 은(는) 항목 %3 과(와) ID 가 같아 읽히지 않습니다..") },
    { Id::CheckDateOfNoSong, TRAKDEX_TEXT("Messages", "곡이 %1 개뿐이라 이 등록일은 어느 곡의 것도 아닙니다..") },
    { Id::CheckDateId, TRAKDEX_TEXT("Messages", "등록일 항목 %1 의 ID 가 %2 입니다..") },
    { Id::CheckDateForm, TRAKDEX_TEXT("Messages", "등록일이 YYYY-MM-DD 형식의 실제 날짜가 아닙니다 (%1)..") },
    { Id::CheckDateMissing, TRAKDEX_TEXT("Messages", "등록일 항목이 없습니다 (등록일 표는 %1 개뿐입니다; 저장하면 오늘 날짜가 들어갑니다)..") },
    { Id::CheckDamagedFile, TRAKDEX_TEXT("Messages", "%1: %2..") },

    { Id::CompareTitle, TRAKDEX_TEXT("Messages", "比较: %1") },
    { Id::ListsSame, TRAKDEX_TEXT("Messages", "%1 파일과 목록이 같습니다..") },
    { Id::ChangeKind, TRAKDEX_TEXT("Messages", "变更") },
    { Id::ChangeRow, TRAKDEX_TEXT("Messages", "行") },
    { Id::ChangeOtherRow, TRAKDEX_TEXT("Messages", "对方行") },
    { Id::ChangeId, TRAKDEX_TEXT("Messages", "ID") },
    { Id::ChangeColumn, TRAKDEX_TEXT("Messages", "列") },
    { Id::ChangeOld, TRAKDEX_TEXT("Messages", "旧值") },
    { Id::ChangeNew, TRAKDEX_TEXT("Messages", "新值") },
    { Id::ChangeRemoved, TRAKDEX_TEXT("Messages", "删除") },
    { Id::ChangeAdded, TRAKDEX_TEXT("Messages", "添加") },
    { Id::ChangeChanged, TRAKDEX_TEXT("Messages", "修改") },
    { Id::ChangeMoved, TRAKDEX_TEXT("Messages", "移动") },
    { Id::ChangeEntryRemoved, TRAKDEX_TEXT("Messages", "删除条目") },
    { Id::ChangeEntryAdded, TRAKDEX_TEXT("Messages", "添加条目") },

    { Id::AddChartsTitle, TRAKDEX_TEXT("Messages", "添加谱面") },
    { Id::PackUnreadable, TRAKDEX_TEXT("Messages", "%1 파일을 읽을 수 없습니다. 아무 곡도 추가하지 않았습니다..") },
    { Id::PackEmpty, TRAKDEX_TEXT("Messages", "%1 파일이 비어 있습니다. 아무 곡도 추가하지 않았습니다..") },
    { Id::PackNoFolder, TRAKDEX_TEXT("Messages", "%1 폴더를 열 수 없습니다. 아무 곡도 추가하지 않았습니다..") },
    { Id::PackNoCharts, TRAKDEX_TEXT("Messages", "%1 폴더에 qnt 파일이 없습니다. 아무 곡도 추가하지 않았습니다..") },
    { Id::PackSameId, TRAKDEX_TEXT("Messages", "%1 파일과 %2 파일의 곡 ID 가 %3 로 같습니다. 아무 곡도 추가하지 않았습니다..") },
    { Id::PackIdAmbiguous, TRAKDEX_TEXT("Messages", "곡 ID %1 인 곡이 목록에 %2 개 있어 %3 파일로 바꿀 곡을 알 수 없습니다. 아무 곡도 추가하지 않았습니다..") },
    { Id::PackAdded, TRAKDEX_TEXT("Messages", "곡 %1 개를 추가하고 %2 개를 갱신했습니다. %3 개는 바뀌지 않았습니다..") },
    { Id::PackChartFile, TRAKDEX_TEXT("Messages", "谱面文件") },
    { Id::PackEffectAdded, TRAKDEX_TEXT("Messages", "添加") },
    { Id::PackEffectUpdated, TRAKDEX_TEXT("Messages", "更新") },
    { Id::PackEffectUnchanged, TRAKDEX_TEXT("Messages", "未变") },
};
// clang-format on

constexpr bool InIdOrder()
{
    // Each entry's id must equal its index. If FileNotFound (1) and FileAccessDenied (2) changed
    // places, entry 1 would hold id 2 and the check would give false.
    for (std::size_t i = 0; i < std::size(kTable); ++i)
        if (static_cast<std::size_t>(kTable[i].id) != i)
            return false;
    // The loop alone does not notice entries lacking at the end: without PackEffectUnchanged the
    // others still match their positions, but the table is one shorter than Id::Count.
    return std::size(kTable) == static_cast<std::size_t>(Id::Count);
}
// BuiltIn relies on this to index without a search. A new id needs its entry at the same place in
// the table as in the enum, or the build stops here.
static_assert(InIdOrder(), "the message table lists every id once, in the order of the ids");

// Not owned: whoever sets it keeps the object alive until another one, or null, takes its place.
const Translations* g_english = nullptr;
// Choosing English has no effect while g_english is null, so the language and the source may be
// set in either order.
Language g_language = Language::BuiltIn;

} // namespace

// Id::Count equals the size of the table and so gets the empty string. A negative id becomes a
// huge unsigned index in the cast and gets it too, so one comparison covers both ends.
const char* BuiltIn(Id id)
{
    const auto i = static_cast<std::size_t>(id);
    return i < std::size(kTable) ? kTable[i].text : "";
}

// Reads the format once from left to right and does not scan the inserted arguments again, so a
// file name that contains %2 is kept as it is: "%1 외 %2 개" with "a%2" and 3 gives "a%2 외 3 개".
std::string Fill(std::string_view format, std::initializer_list<Arg> args)
{
    std::string text;
    // Only a starting size; the string grows when the arguments are longer than their markers.
    text.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // The length test comes first, so that a % at the very end does not read past the view.
        // Only one digit counts: "%10" is argument 1 followed by a 0, and "%0" is plain text.
        if (c == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
            // Markers count from 1 and arguments from 0: for "%3", '3' - '1' gives 2, the third
            // argument.
            const auto n = static_cast<std::size_t>(format[i + 1] - '1');
            // With two arguments "%3" gives n = 2 and fails this test. The % is then copied below
            // and the 3 on the next round, so the marker stays visible in the text.
            if (n < args.size()) {
                // An initializer_list has no index operator, so the argument is reached through
                // the pointer to its array.
                text += std::data(args)[n].Text();
                // Steps onto the digit, and the loop's own increment steps past it; otherwise the
                // digit would appear after the argument.
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

// The order matters: the translation is looked up by the unfilled format, and a text already
// filled in would not match it. With the built-in language, SongTotal and 12 go from "Total : %1"
// to "Total : 12".
std::string Text(Id id, std::initializer_list<Arg> args)
{
    return Fill(Translate(kMessages, BuiltIn(id)), args);
}

// The comparison is exact, so "EN" and an empty name give nothing. The empty result keeps an
// unknown name apart from a request for the built-in language.
std::optional<Language> LanguageNamed(std::string_view name)
{
    if (name == "en")
        return Language::English;
    if (name == "builtin")
        return Language::BuiltIn;
    return std::nullopt;
}

// Stores the pointer and nothing else: the object set before is not deleted. Null is allowed and
// brings the built-in texts back.
void SetEnglish(const Translations* english)
{
    g_english = english;
}

// May be null, so a caller checks it before use.
const Translations* English()
{
    return g_english;
}

// Changes only the texts asked for from now on. Those already handed out are strings of their own,
// so whoever shows them has to ask again.
void SetLanguage(Language language)
{
    g_language = language;
}

// The language chosen, not the one that shows: it says English even while no English source is set
// and the built-in texts still appear.
Language CurrentLanguage()
{
    return g_language;
}

// Reads the language at each call, so a caller that keeps source texts and translates them when it
// shows them follows a change of language.
std::string Translate(std::string_view context, std::string_view source)
{
    return TranslateTo(g_language, context, source);
}

// Takes the language as an argument, so a caller can get one text in another language without
// changing the process's setting. English still comes from the shared g_english.
std::string TranslateTo(Language language, std::string_view context, std::string_view source)
{
    // The pointer is tested because English can be chosen before a source is set. An empty
    // translation counts as none, so an entry left blank shows the built-in text instead of an
    // empty message.
    if (language == Language::English && g_english)
        if (std::optional<std::string> english = g_english->English(context, source); english && !english->empty())
            return *english;
    // Copies the characters, so the result does not depend on how long the caller's view stays
    // valid.
    return std::string(source);
}

} // namespace msg
