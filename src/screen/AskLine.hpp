#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "screen/Console.hpp"

namespace draftpen {

enum class AnswerKind { text, number };

struct Answer {
    std::string text;     // the text answer (kind text)
    float number = 0.0f;  // the number answer (kind number)
};

// How askLine asks.
struct AskOptions {
    bool questionMark = false;           // "? " follows the prompt
    bool stayOnRow = false;              // no line end after the answer; on the prompt line, never scroll
    AnswerKind kind = AnswerKind::text;  // what the answer must be
};

// Asks a question answered by a typed line and Enter; refuses an answer that
// does not fit with "?Redo from start" and asks again.
Answer askLine(Console& console, std::string_view prompt, AskOptions options = {});

// The longest line askLine takes.
inline constexpr std::size_t maxLineLength = 255;

// How a typed line reads as an answer; these take no input of their own.
struct ParsedAnswer {
    bool accepted = false;  // the line is an answer of its kind
    bool overflow = false;  // a number beyond single precision
    Answer answer;          // what it reads as, when accepted
};
ParsedAnswer parseTextAnswer(std::string_view line);
ParsedAnswer parseNumberAnswer(std::string_view line);

// A Y/N question confirms only on the one letter.
inline bool isYes(std::string_view answer) { return answer == "Y" || answer == "y"; }

}  // namespace draftpen
