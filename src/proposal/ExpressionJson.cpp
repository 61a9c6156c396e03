#include "proposal/ExpressionJson.h"

#include "model/json/ProposalDTOs.h"
#include "proposal/ExpressionEngine.h"

namespace expressionjson {

namespace {

// Each level of a tree is two JSON objects (the node and its operand); a block adds its own object
// and array around the trees.
constexpr int MaxJsonNesting = 2 * TExpressionEngine::MaxNestingDepth + 4;

void RequireShallow(const QString& text)
{
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'{' || c == u'[') {
            if (++depth > MaxJsonNesting)
                throw jsonmodel::JsonModelError("expression nested too deeply");
        } else if (c == u'}' || c == u']') {
            --depth;
        }
    }
}

}

std::unique_ptr<Expression> ReadExpression(const QString& text)
{
    RequireShallow(text);
    return jsonmodel::FromJson<Expression>(text);
}

std::unique_ptr<Expressions> ReadExpressions(const QString& text)
{
    RequireShallow(text);
    return jsonmodel::FromJson<Expressions>(text);
}

}
