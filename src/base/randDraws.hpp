#pragma once
// std::rand's own stream drawn in bulk: the same numbers in the same order as calls of std::rand,
// for the millions of draws of a large world's particles. On glibc, whose rand() is random()'s
// additive feedback generator, the draws step a copy of the C library's own state without its lock
// per call, and hand the state back when done; anywhere else, or should the state not be laid out
// as that generator's, they are calls of std::rand.
#include <cstdint>

class RandDraws {
public:
    // Takes the stream over from std::rand.
    RandDraws();
    // Hands it back: the next std::rand() gives the number after the last one drawn here.
    ~RandDraws();
    RandDraws(const RandDraws&) = delete;
    RandDraws& operator=(const RandDraws&) = delete;
    // The next number of the stream, as std::rand() would give it now.
    int operator()()
    {
        if (table_ == nullptr) return next();
        const uint32_t value = static_cast<uint32_t>(table_[front_]) + static_cast<uint32_t>(table_[rear_]);
        table_[front_] = static_cast<int32_t>(value);
        if (++front_ == degree) front_ = 0;
        if (++rear_ == degree) rear_ = 0;
        return static_cast<int>(value >> 1);
    }

private:
    static constexpr int degree = 31, separation = 3;   // glibc's default generator, TYPE_3
    int next();                 // std::rand(), or the number drawn while taking over
    char* library_ = nullptr;   // the C library's state, as setstate takes it
    int32_t* table_ = nullptr;  // its table, stepped here; null while the draws are calls of std::rand
    int front_ = 0, rear_ = 0;
    bool pending_ = false;      // a number drawn while taking over is still to be given
    int pendingNumber_ = 0;
};
