// FitColumnWidths and FitColumnWidth: a column as wide as its widest text, found without measuring every cell.
#include "grid/grid_ctrl.h"

#include "grid/grid_impl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using cellstore::Cell;

namespace {

// Estimates text widths from per-character quick widths that it asks for once each. A byte below 0x80
// is a character of its own; any other byte starts a two-byte character, as in the double-byte code pages
// the records are kept in (in a single-byte code page such a pair is two characters measured together).
// Quick widths round each character up, so an estimate is never less than the text's exact width.
class AdvanceCache {
public:
    AdvanceCache(TextMetrics& metrics, bool semibold) : m_metrics(metrics), m_semibold(semibold) { m_ascii.fill(-1); }

    int Estimate(std::string_view text)
    {
        int width = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const auto* end = p + text.size();
        while (p < end) {
            if (*p < 0x80) {
                int& w = m_ascii[*p];
                if (w < 0)
                    w = m_metrics.TextWidth(std::string(1, static_cast<char>(*p)), m_semibold);
                width += w;
                ++p;
            } else {
                const bool pair = p + 1 < end;
                const unsigned key = pair ? (unsigned(p[0]) << 8 | p[1]) : unsigned(p[0]);
                auto& page = m_double[key >> 8];
                if (!page) {
                    page = std::make_unique<std::array<int, 256>>();
                    page->fill(-1);
                }
                int& w = (*page)[key & 0xFF];
                if (w < 0)
                    w = m_metrics.TextWidth(std::string(reinterpret_cast<const char*>(p), pair ? 2 : 1), m_semibold);
                width += w;
                p += pair ? 2 : 1;
            }
        }
        return width;
    }

private:
    TextMetrics& m_metrics;
    bool m_semibold;
    std::array<int, 128> m_ascii;
    std::array<std::unique_ptr<std::array<int, 256>>, 256> m_double;   // by lead byte, then trail byte
};

// The few texts of a column with the widest estimates, each text once.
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
    AdvanceCache faces[2] { { m, false }, { m, true } };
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
            const int estimate = faces[semibold].Estimate(text);
            if (estimate > candidates[i].Lowest())
                candidates[i].Offer(estimate, text, semibold);
        }
    }
    // The rows shown from the source: the texts it offers as the widest of each column, copied (the
    // candidates view them until the end).
    cellstore::TextArena offered;
    if (anyFromSource) {
        source->OfferWidest(columns, [&](std::size_t i, std::string_view text) {
            const bool semibold = columns[i] < fixedColumns;   // rows shown from a source are data rows
            if (text.empty())
                return;
            const int estimate = faces[semibold].Estimate(text);
            if (estimate <= candidates[i].Lowest())
                return;
            char* copy = offered.At(offered.Allocate(text.size()));
            std::memcpy(copy, text.data(), text.size());
            candidates[i].Offer(estimate, std::string_view(copy, text.size()), semibold);
        });
    }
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
