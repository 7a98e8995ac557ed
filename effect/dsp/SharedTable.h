#pragma once

#include <map>
#include <memory>
#include <mutex>

/** Read-only tables shared by every instance that asks for the same key, built by the first one
    and freed with the last holder. Called while preparing, never on the audio thread.
*/
template <typename Key, typename Table>
class SharedTable
{
public:
    template <typename Make>
    static std::shared_ptr<const Table> get (const Key& key, Make&& make)
    {
        auto& registry = instance();
        const std::lock_guard<std::mutex> lock (registry.mutex);

        auto& slot = registry.tables[key];

        if (auto existing = slot.lock())
            return existing;

        std::shared_ptr<const Table> created = make (key);
        slot = created;
        return created;
    }

private:
    static SharedTable& instance()
    {
        static SharedTable registry;
        return registry;
    }

    std::mutex mutex;
    std::map<Key, std::weak_ptr<const Table>> tables;
};
