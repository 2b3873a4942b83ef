// Finds a song's side-table entry: the first entry, in table order, with the song's id. Built once per
// pass so that a fill or apply over many songs does not scan the table for every row.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

template <typename Entry>
class FirstMatchIndex {
public:
    explicit FirstMatchIndex(std::vector<Entry>& table) : m_table(table)
    {
        m_first.reserve(table.size());
        for (std::size_t i = 0; i < table.size(); ++i)
            m_first.emplace(table[i].songId, i);   // emplace keeps the earliest entry of an id
    }

    Entry* Find(std::int32_t songId) const
    {
        auto it = m_first.find(songId);
        return it == m_first.end() ? nullptr : &m_table[it->second];
    }

private:
    std::vector<Entry>& m_table;
    std::unordered_map<std::int32_t, std::size_t> m_first;
};
