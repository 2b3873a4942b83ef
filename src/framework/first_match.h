// Finds a song's side-table entry: the first entry, in table order, with the song's id. Built once per
// pass so that a fill or apply over many songs does not scan the table for every row. An open-addressing
// table of (id, position) pairs: one lookup touches one or two neighbouring slots, not a chain of nodes.
#pragma once

#include "framework/fresh_memory.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

template <typename Entry>
class FirstMatchIndex {
public:
    explicit FirstMatchIndex(const std::vector<Entry>& table) : m_table(table)
    {
        if (table.size() >= UINT32_MAX)   // positions are kept in 32 bits
            throw std::length_error("too many entries to index");
        std::size_t size = 16;
        while (size < table.size() * 2)
            size <<= 1;
        freshmemory::BackRoomFor(m_slots, size);
        m_slots.assign(size, Slot {});
        m_mask = size - 1;
        // The slots of a large table lie beyond the caches, each entry's far from the last: the slot of an
        // entry some entries ahead is asked for while this one goes in.
        constexpr std::size_t kAhead = 8;
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (i + kAhead < table.size())
                __builtin_prefetch(&m_slots[Home(table[i + kAhead].songId)]);
            const std::int32_t id = table[i].songId;
            std::size_t s = Home(id);
            while (m_slots[s].position != 0 && m_slots[s].id != id)
                s = (s + 1) & m_mask;
            if (m_slots[s].position == 0)   // the earliest entry of an id stays
                m_slots[s] = { id, static_cast<std::uint32_t>(i + 1) };
        }
    }

    const Entry* Find(std::int32_t songId) const
    {
        const std::size_t position = Position(songId);
        return position == 0 ? nullptr : &m_table[position - 1];
    }

    // Asks for the slot where a lookup of the id starts: lookups of many songs find their slots far apart.
    void Prefetch(std::int32_t songId) const { __builtin_prefetch(&m_slots[Home(songId)]); }

    // The entry's index in the table, or -1 when the song has none.
    std::ptrdiff_t IndexOf(std::int32_t songId) const { return static_cast<std::ptrdiff_t>(Position(songId)) - 1; }

private:
    std::size_t Position(std::int32_t songId) const
    {
        for (std::size_t s = Home(songId);; s = (s + 1) & m_mask) {
            const Slot& slot = m_slots[s];
            if (slot.position == 0 || slot.id == songId)
                return slot.position;
        }
    }

    struct Slot {
        std::int32_t id = 0;
        std::uint32_t position = 0;   // entry index + 1; 0 marks an empty slot
    };

    std::size_t Home(std::int32_t id) const
    {
        // Fibonacci hashing spreads ids that differ only in their low bits.
        return static_cast<std::size_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >> 32) & m_mask;
    }

    const std::vector<Entry>& m_table;
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};
