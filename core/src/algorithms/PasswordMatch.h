#pragma once

// One way of guessing a stretch of a password: its pattern, the stretch
// (first and last character, inclusive) and how many guesses it takes.
struct PasswordMatch {
    enum class Pattern { Dictionary, Spatial, Repeat, Sequence, Date, Bruteforce };

    Pattern pattern = Pattern::Bruteforce;
    int first = 0;
    int last = 0;
    double guesses = 1;
    bool l33t = false;     // dictionary entry with characters substituted
    bool reversed = false; // dictionary entry spelt backwards

    int length() const { return last - first + 1; }
};
