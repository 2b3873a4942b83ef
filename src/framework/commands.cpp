#include "framework/commands.h"

#include "framework/file.h"
#include "framework/shell.h"

#include <new>

const char* const kOutOfMemoryMessage = "메모리가 부족합니다..";

const CommandEntry* CommandRouter::Find(int id) const
{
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

CommandRouter::Result CommandRouter::Execute(int id)
{
    if (!IsEnabled(id))
        return Result::Disabled;
    return Run(Find(id)->handler);
}

CommandRouter::Result CommandRouter::Run(const std::function<void()>& work)
{
    try {
        work();
    } catch (const FileError& error) {
        m_shell.ShowError(error.Message());
        return Result::FileError;
    } catch (const std::bad_alloc&) {
        m_shell.ShowError(kOutOfMemoryMessage);
        return Result::OutOfMemory;
    }
    return Result::Done;
}
