/*
 * The state queries and Execute look the id up afresh through Find, so they agree on which entry
 * answers; Execute then hands its handler to Run, which turns two kinds of exception into
 * outcomes.
 */
#include "framework/commands.h"

#include "framework/file.h"
#include "framework/messages.h"
#include "framework/shell.h"

#include <new>

const char* const kOutOfMemoryMessage = msg::BuiltIn(msg::Id::OutOfMemory);

const CommandEntry* CommandRouter::Find(int id) const
{
    // An entry without a handler is passed over, so a later target listing the same id can still
    // take it.
    for (const CommandTarget* target : m_targets)
        for (const CommandEntry& entry : target->Commands())
            if (entry.id == id && entry.handler)
                return &entry;
    return nullptr;
}

bool CommandRouter::IsEnabled(int id) const
{
    const CommandEntry* entry = Find(id);
    return entry && (!entry->enabled || entry->enabled());
}

bool CommandRouter::IsChecked(int id) const
{
    const CommandEntry* entry = Find(id);
    return entry && entry->checked && entry->checked();
}

Outcome CommandRouter::Execute(int id)
{
    if (!IsEnabled(id))
        return Outcome::Refused;
    // IsEnabled is false for an id without an entry, so Find's result is not null here.
    return Run(Find(id)->handler);
}

Outcome CommandRouter::Run(const std::function<Outcome()>& work)
{
    // Exceptions other than these two pass through to the caller, with no report shown.
    try {
        return work();
    } catch (const FileError& error) {
        m_shell.ShowError(error.Message());
        return Outcome::FileError;
    } catch (const std::bad_alloc&) {
        m_shell.ShowError(msg::Text(msg::Id::OutOfMemory));
        return Outcome::OutOfMemory;
    }
}
