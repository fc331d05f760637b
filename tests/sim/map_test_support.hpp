#pragma once
// A current map for one test, freed at the end.
#include "world/map_geometry.hpp"

namespace vnta::test {

class ScopedMap {
public:
    ScopedMap(int32_t width, int32_t height) : map_(create_map(width, height)) {}
    ~ScopedMap() { free_map(map_); }
    ScopedMap(const ScopedMap&) = delete;
    ScopedMap& operator=(const ScopedMap&) = delete;
    tmapgeometry& operator*() const { return *map_; }
    tmapgeometry* operator->() const { return map_; }

private:
    tmapgeometry* map_;
};

}  // namespace vnta::test
