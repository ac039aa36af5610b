#include "base/randDraws.hpp"
#include <cstdlib>
#if defined(__GLIBC__)
#include <stdlib.h>
#endif

namespace {

#if defined(__GLIBC__)
// glibc keeps a state's kind and rear position in the word before its table, written there when
// the state is left for another: rear * typeCount + kind.
constexpr int typeCount = 5, defaultType = 3;

// A state to stand in for the library's own while the draws step it; made once.
char* spareState()
{
    alignas(4) static char spare[128];
    static bool made = false;
    if (!made) {
        // initstate switches to the spare state; the library's own is taken back at once.
        char* own = initstate(1, spare, sizeof spare);
        setstate(own);
        made = true;
    }
    return spare;
}
#endif

}  // namespace

RandDraws::RandDraws()
{
#if defined(__GLIBC__)
    char* const spare = spareState();
    library_ = setstate(spare);
    int32_t* words = reinterpret_cast<int32_t*>(library_);
    const int kind = words[0] % typeCount, rear = words[0] / typeCount;
    setstate(library_);
    if (kind != defaultType || rear < 0 || rear >= degree) {
        library_ = nullptr;
        return;
    }
    int32_t* const table = words + 1;
    const int front = (rear + separation) % degree;
    // The layout is checked against the library itself: the next number is foretold from the
    // table, then drawn by std::rand, and the state it leaves read again.
    const uint32_t before = static_cast<uint32_t>(table[front]);
    const uint32_t foretold = (before + static_cast<uint32_t>(table[rear])) >> 1;
    const int drawn = std::rand();
    char* const again = setstate(spare);
    const int rearNow = reinterpret_cast<int32_t*>(again)[0] / typeCount;
    if (again != library_ || static_cast<uint32_t>(drawn) != foretold || rearNow != (rear + 1) % degree) {
        setstate(again);
        library_ = nullptr;
        pending_ = true;
        pendingNumber_ = drawn;
        return;
    }
    // The library's step is taken back: the draws here begin with the number it gave.
    table[front] = static_cast<int32_t>(before);
    rear_ = rear;
    front_ = front;
    table_ = table;
#endif
}

RandDraws::~RandDraws()
{
#if defined(__GLIBC__)
    if (table_ == nullptr) return;
    reinterpret_cast<int32_t*>(library_)[0] = rear_ * typeCount + defaultType;
    setstate(library_);
#endif
}

int RandDraws::next()
{
    if (!pending_) return std::rand();
    pending_ = false;
    return pendingNumber_;
}
