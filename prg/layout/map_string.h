// Map::MapString: the map's place-name strings, a singleton set up at
// start-up. What exists so far is the singleton and its set-up.
#pragma once

namespace Map {

class MapString {
public:
    static MapString* GetInstance();
    bool IsInitialized() const { return m_initialized; }

private:
    friend void InitializeMapString();
    bool m_initialized = false;
};

// Creates the singleton (when needed) and sets it up.
void InitializeMapString();

}  // namespace Map
