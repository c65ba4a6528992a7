#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace draftpen {

// One value for a formatting template: a number for a "#" field, a text
// for a backslash field.
using TemplateValue = std::variant<double, std::string>;

// Formats a template such as "## \   \ #####.##": a run of "#" (with at most
// one ".") is a numeric field, a backslash, blanks and a backslash is a text
// field, everything else is copied. Values are taken in order; a field with
// no value left ends the output, as does a value of the wrong kind.
std::string formatTemplate(std::string_view tmpl, const std::vector<TemplateValue>& values);

// A number in a numeric field `width` wide with `decimals` places: rounded on
// its exact value, halves away from zero, right-aligned; "%" and the whole
// number when it does not fit; "%INF", "%-INF" or "%NAN", right-aligned, for
// a value beyond any range (a total of amounts too large to add).
std::string formatNumberField(double value, int width, int decimals);

}  // namespace draftpen
