// Reads expression trees and expression blocks from the JSON that program and entity data carry,
// refusing texts nested deeper than the engine evaluates, so a hostile text cannot exhaust the stack.
#pragma once

#include <QString>
#include <memory>

struct Expression;
struct Expressions;

namespace expressionjson {
// Both throw jsonmodel::JsonModelError for a text that is no such model or is nested too deeply;
// the empty text gives an empty model.
std::unique_ptr<Expression> ReadExpression(const QString& text);
std::unique_ptr<Expressions> ReadExpressions(const QString& text);
}
