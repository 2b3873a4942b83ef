// FitColumnWidths and FitColumnWidth: a column as wide as its widest text, found without measuring every cell.
#include "grid/grid_ctrl.h"

#include "framework/threads.h"
#include "grid/grid_impl.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

using cellstore::Cell;

namespace {

// Quick widths of characters, asked of the metrics once each. A byte below 0x80 is a character of its own;
// any other byte starts a two-byte character, as in the double-byte code pages the records are kept in (in
// a single-byte code page such a pair is two characters measured together). Quick widths round each
// character up, so an estimate is never less than the text's exact width.
// A fit searches the rows shown from a source on several threads, while only the fit's own thread asks the
// metrics (they need not be safe to share): another thread that meets a character not measured yet asks the
// fit's thread for it and sets the text aside until it is measured.
class AdvanceTable {
public:
    explicit AdvanceTable(TextMetrics& metrics)
        : m_metrics(metrics), m_fitThread(std::this_thread::get_id()), m_widths(new std::atomic<int>[2 * kKeys]), m_asked(2 * kKeys)
    {
        for (std::size_t i = 0; i < 2 * kKeys; ++i)
            m_widths[i].store(-1, std::memory_order_relaxed);
    }

    // The estimate on whichever thread: -1 on another than the fit's while a character is not measured.
    int EstimateHere(std::string_view text, bool semibold)
    {
        return std::this_thread::get_id() == m_fitThread ? Estimate(text, semibold) : EstimateOrAsk(text, semibold);
    }

    // On the fit's thread: the estimate, measuring the characters not measured yet.
    int Estimate(std::string_view text, bool semibold)
    {
        int width = 0;
        ForEachCharacter(text, [&](unsigned key) {
            std::atomic<int>& slot = Slot(key, semibold);
            int w = slot.load(std::memory_order_relaxed);
            if (w < 0) {
                w = Measure(key, semibold);
                slot.store(w, std::memory_order_relaxed);
            }
            width += w;
        });
        return width;
    }

    // On another thread: the estimate, or -1 while a character of the text is not measured (the fit's thread
    // is asked for it).
    int EstimateOrAsk(std::string_view text, bool semibold)
    {
        int width = 0;
        bool known = true;
        ForEachCharacter(text, [&](unsigned key) {
            const int w = Slot(key, semibold).load(std::memory_order_acquire);
            known = known && w >= 0;
            width += w;
        });
        if (known)
            return width;
        std::lock_guard lock(m_mutex);
        ForEachCharacter(text, [&](unsigned key) {
            const std::size_t at = semibold * kKeys + key;
            if (m_widths[at].load(std::memory_order_acquire) < 0 && !m_asked[at]) {
                m_asked[at] = true;
                m_asks.push_back(at);
                ++m_askedCount;
            }
        });
        m_wake.notify_one();
        return -1;
    }

    // The threads that search, counted once they are started; each says when it has finished.
    void Searching(std::size_t threads)
    {
        std::lock_guard lock(m_mutex);
        m_searching += static_cast<int>(threads);
    }
    void Finished()
    {
        std::lock_guard lock(m_mutex);
        --m_searching;
        m_wake.notify_one();
    }

    // On a searching thread: waits until every character asked for so far is measured; false when the fit's
    // thread could not measure one.
    bool WaitForAnswers()
    {
        std::unique_lock lock(m_mutex);
        m_answered.wait(lock, [&] { return m_failure || m_answeredCount == m_askedCount; });
        return !m_failure;
    }

    // On the fit's thread: measures what the searching threads ask for, until each has finished. A failure
    // to measure (out of memory) is kept, to be thrown once they have.
    std::exception_ptr Serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return !m_asks.empty() || m_searching == 0; });
            if (m_asks.empty())
                return m_failure;
            const std::vector<std::size_t> asks = std::exchange(m_asks, {});
            lock.unlock();
            std::exception_ptr failure;
            try {
                for (std::size_t at : asks)
                    m_widths[at].store(Measure(static_cast<unsigned>(at % kKeys), at >= kKeys), std::memory_order_release);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            m_answeredCount += asks.size();
            if (failure && !m_failure)
                m_failure = failure;
            m_answered.notify_all();
        }
    }

private:
    static constexpr std::size_t kKeys = 0x10000;   // a byte below 0x80, a lone last byte, or a pair

    // f(key) for each character: the byte below 0x80, a lead byte cut off at the end, or lead << 8 | trail.
    template <typename F>
    static void ForEachCharacter(std::string_view text, F f)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const auto* end = p + text.size();
        while (p < end) {
            if (*p < 0x80 || p + 1 == end) {
                f(unsigned(*p));
                ++p;
            } else {
                f(unsigned(p[0]) << 8 | p[1]);
                p += 2;
            }
        }
    }

    std::atomic<int>& Slot(unsigned key, bool semibold) { return m_widths[semibold * kKeys + key]; }

    int Measure(unsigned key, bool semibold)
    {
        char bytes[2] = { static_cast<char>(key >> 8), static_cast<char>(key & 0xFF) };
        return key < 0x100 ? m_metrics.TextWidth(std::string(1, static_cast<char>(key)), semibold)
                           : m_metrics.TextWidth(std::string(bytes, 2), semibold);
    }

    TextMetrics& m_metrics;
    const std::thread::id m_fitThread;
    std::unique_ptr<std::atomic<int>[]> m_widths;   // regular, then semibold; -1 until measured

    std::mutex m_mutex;   // guards what follows
    std::condition_variable m_wake, m_answered;
    std::vector<bool> m_asked;
    std::vector<std::size_t> m_asks;   // slots asked for, not yet taken by the fit's thread
    std::size_t m_askedCount = 0, m_answeredCount = 0;
    int m_searching = 0;
    std::exception_ptr m_failure;
};

// The few texts of a column with the widest estimates, each text once. Which texts are kept does not hang
// on the order they are offered in, but for those whose estimate ties the lowest kept, which set no width
// (the column takes at least that estimate, and an exact width is never more).
struct Candidates {
    static constexpr int kCount = 8;
    struct Entry {
        int estimate = -1;
        std::string_view text;
        bool semibold = false;
    };
    std::array<Entry, kCount> entries {};

    int Lowest() const { return entries[kCount - 1].estimate; }
    void Offer(int estimate, std::string_view text, bool semibold)
    {
        for (const Entry& e : entries)
            if (e.estimate == estimate && e.semibold == semibold && e.text == text)
                return;
        int i = kCount - 1;
        for (; i > 0 && entries[i - 1].estimate < estimate; --i)
            entries[i] = entries[i - 1];
        entries[i] = { estimate, text, semibold };
    }
};

// What one thread of a fit finds among the texts a source offers: the candidates of each column, viewing
// copies of the texts (a source's texts may be made for the offer alone).
class SourceSearch {
public:
    SourceSearch(AdvanceTable& advances, std::size_t columns) : m_advances(advances), m_candidates(columns) {}

    void Offer(std::size_t i, std::string_view text, bool semibold)
    {
        if (!text.empty())
            Consider({ i, text, semibold }, false);
    }

    // The texts set aside, once their characters are measured.
    void OfferSetAside()
    {
        while (!m_setAside.empty() && m_advances.WaitForAnswers())
            for (const Text& text : std::exchange(m_setAside, {}))
                Consider(text, true);
    }

    const std::vector<Candidates>& Found() const { return m_candidates; }

private:
    struct Text {
        std::size_t column;
        std::string_view text;
        bool semibold;
    };

    void Consider(Text text, bool copied)
    {
        const int estimate = m_advances.EstimateHere(text.text, text.semibold);
        if (estimate >= 0 && estimate <= m_candidates[text.column].Lowest())
            return;
        if (!copied) {
            char* copy = m_copies.At(m_copies.Allocate(text.text.size()));
            std::memcpy(copy, text.text.data(), text.text.size());
            text.text = { copy, text.text.size() };
        }
        if (estimate < 0)
            m_setAside.push_back(text);
        else
            m_candidates[text.column].Offer(estimate, text.text, text.semibold);
    }

    AdvanceTable& m_advances;
    std::vector<Candidates> m_candidates;
    std::vector<Text> m_setAside;
    cellstore::TextArena m_copies;
};

// The parts of a source's search, on a thread of their own for each core the process may run on while the
// fit's thread measures what they ask for. What each thread found.
std::vector<std::unique_ptr<SourceSearch>> SearchSource(const CellSource& source, const std::vector<int>& columns,
                                                        int fixedColumns, AdvanceTable& advances)
{
    const std::vector<CellSource::WidestSearch> parts = source.WidestSearches(columns);
    const std::size_t lanes = std::max<std::size_t>(std::min(parts.size(), threads::UsableCores()), 1);
    std::vector<std::unique_ptr<SourceSearch>> searches;
    for (std::size_t lane = 0; lane < lanes; ++lane)
        searches.push_back(std::make_unique<SourceSearch>(advances, columns.size()));
    std::atomic<std::size_t> nextPart = 0;
    const auto search = [&](std::size_t lane) {
        SourceSearch& found = *searches[lane];
        const CellSource::WidestOffer offer = [&](std::size_t i, std::string_view text) {
            found.Offer(i, text, columns[i] < fixedColumns);
        };
        for (std::size_t part; (part = nextPart++) < parts.size();)
            parts[part](offer);
        found.OfferSetAside();
    };
    if (lanes == 1) {
        search(0);
        return searches;
    }
    struct Finishing {   // a lane ends, done or failed
        AdvanceTable& advances;
        ~Finishing() { advances.Finished(); }
    };
    threads::RunLanes(
        lanes,
        [&](std::size_t lane) {
            const Finishing finishing { advances };
            search(lane);
        },
        [&](std::size_t started) {
            advances.Searching(started);
            if (const std::exception_ptr failure = advances.Serve())
                std::rethrow_exception(failure);
        });
    return searches;
}

}   // namespace

void CGridCtrl::FitColumnWidths()
{
    // Done when a width is read (Impl::FitWaitingColumns).
    d->fitWaiting.clear();
    for (int c = 0; c < d->store.columns; ++c)
        if (!d->userWidths[c])
            d->fitWaiting.push_back(c);
    d->fitAsked = true;
    Changed();
}

bool CGridCtrl::FitColumnWidth(int column)
{
    if (column < 0 || column >= d->store.columns)
        return false;
    d->FitWaitingColumns();
    d->userWidths[column] = false;
    d->FitColumns(Metrics(), { column });
    Changed();
    return true;
}

void CGridCtrl::Impl::FitColumns(TextMetrics& m, const std::vector<int>& columns)
{
    const int padding = 4 * m.SpaceWidth();
    // Measuring with the painting font is the costly part, and a list has millions of cells. Each text's
    // width is estimated from cached per-character quick widths (never less than the exact width), and
    // only the few texts of each column with the widest estimates are measured exactly. A text left out
    // is no wider than the lowest estimate kept, so the column takes at least that: no text is ever cut,
    // and when a column has no more distinct texts than are kept, its width is exact.
    AdvanceTable advances(m);
    std::vector<Candidates> candidates(columns.size());
    const int rowCount = static_cast<int>(store.rows.size());
    bool anyFromSource = false;
    for (int r = 0; r < rowCount; ++r) {
        const Cell* cells = store.rows[static_cast<std::size_t>(r)].cells;
        anyFromSource = anyFromSource || store.rows[static_cast<std::size_t>(r)].fromSource;
        if (!cells)
            continue;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            const std::string_view text = store.Text(cells[c]);
            if (text.empty())
                continue;   // (cells that follow the source among them: it offers their texts below)
            const bool semibold = r < fixedRows || c < fixedColumns;
            const int estimate = advances.Estimate(text, semibold);
            if (estimate > candidates[i].Lowest())
                candidates[i].Offer(estimate, text, semibold);
        }
    }
    // The rows shown from the source: the texts it offers as the widest of each column (rows shown from a
    // source are data rows).
    std::vector<std::unique_ptr<SourceSearch>> searches;
    if (anyFromSource)
        searches = SearchSource(*source, columns, fixedColumns, advances);
    for (const auto& found : searches)
        for (std::size_t i = 0; i < columns.size(); ++i)
            for (const Candidates::Entry& e : found->Found()[i].entries)
                if (e.estimate > candidates[i].Lowest())
                    candidates[i].Offer(e.estimate, e.text, e.semibold);
    std::map<std::pair<std::string_view, bool>, int> exact;   // a text in several columns is measured once
    for (std::size_t i = 0; i < columns.size(); ++i) {
        int widest = std::max(candidates[i].Lowest(), 0);
        for (const Candidates::Entry& e : candidates[i].entries) {
            if (e.estimate < 0)
                continue;
            auto [it, inserted] = exact.try_emplace({ e.text, e.semibold }, 0);
            if (inserted)
                it->second = m.ExactTextWidth(std::string(e.text), e.semibold);
            widest = std::max(widest, it->second);
        }
        columnWidths[columns[i]] = widest + padding;
    }
}
