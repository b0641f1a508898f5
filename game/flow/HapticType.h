#pragma once
// The haptic strengths callers name; every one plays the same Selection pattern.
enum class HapticType : int { Light = 0, Medium = 1, Heavy = 2, Fail = 3, Success = 4 };
