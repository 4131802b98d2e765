/*
 * Looks resources up in two maps keyed by type and id: the overrides first, under their mutex,
 * then a table of the embedded ones that never changes once built. An override without a value
 * hides the embedded resource, whereas a missing override lets the search go on.
 */
#include "platform/Resources.h"

#include "platform/ResourceTable.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace port {
namespace {

struct Overrides {
    std::mutex lock;
    // nullopt marks a resource removed for a test.
    std::map<std::pair<std::string, int>, std::optional<Resource>> entries;
};

Overrides& TheOverrides() {
    static Overrides overrides;
    return overrides;
}

} // namespace

const Resource* FindResource(std::string_view type, int id) {
    Overrides& overrides = TheOverrides();
    {
        std::lock_guard<std::mutex> guard(overrides.lock);
        if (!overrides.entries.empty()) {
            auto found = overrides.entries.find({std::string(type), id});
            if (found != overrides.entries.end()) {
                // This points into the override map, so clearing the overrides leaves it dangling,
                // and overriding the same key again changes what it points to.
                return found->second ? &*found->second : nullptr;
            }
        }
    }
    // Built once, on the first lookup no override answers; later lookups read it without a lock,
    // and pointers into it stay good until exit.
    static const std::map<std::pair<std::string, int>, Resource> embedded = [] {
        std::map<std::pair<std::string, int>, Resource> table;
        for (std::size_t i = 0; i < kResourceCount; ++i) {
            const ResourceEntry& entry = kResourceTable[i];
            if (entry.type != nullptr) {
                table[{entry.type, entry.id}] =
                    Resource{entry.begin, static_cast<std::size_t>(entry.end - entry.begin)};
            }
        }
        return table;
    }();
    auto found = embedded.find({std::string(type), id});
    return found == embedded.end() ? nullptr : &found->second;
}

void OverrideResource(std::string_view type, int id, const unsigned char* data, std::size_t size) {
    Overrides& overrides = TheOverrides();
    std::lock_guard<std::mutex> guard(overrides.lock);
    // Only the pointer is kept, so the caller's bytes must last as long as the override.
    overrides.entries[{std::string(type), id}] = Resource{data, size};
}

void RemoveResource(std::string_view type, int id) {
    Overrides& overrides = TheOverrides();
    std::lock_guard<std::mutex> guard(overrides.lock);
    overrides.entries[{std::string(type), id}] = std::nullopt;
}

void ClearResourceOverrides() {
    Overrides& overrides = TheOverrides();
    std::lock_guard<std::mutex> guard(overrides.lock);
    overrides.entries.clear();
}

} // namespace port
