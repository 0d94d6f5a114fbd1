#pragma once

#include "number_separators.h"

// Sets the separators for one test and puts the previous ones back.
class SeparatorsGuard {
public:
    explicit SeparatorsGuard(NumberSeparators separators) : saved_(CurrentSeparators()) { SetCurrentSeparators(separators); }
    ~SeparatorsGuard() { SetCurrentSeparators(saved_); }
    SeparatorsGuard(const SeparatorsGuard &) = delete;
    SeparatorsGuard &operator=(const SeparatorsGuard &) = delete;

private:
    NumberSeparators saved_;
};
