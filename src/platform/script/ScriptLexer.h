// Tokens of the script language: identifiers and keywords (case-insensitive), numbers, strings
// with '' and #nn / #$nn characters, operators; the three comment kinds are skipped.
#pragma once

#include <QString>
#include <QtGlobal>

namespace script::detail {

enum class Tok {
    End, Identifier, Integer, Real, String,
    // keywords
    And, Begin, Case, Const, Div, Do, Downto, Else, EndKw, For, Forward, Function, If, Mod, Not, Of, Or,
    Out, Procedure, Program, Repeat, Shl, Shr, Then, To, Until, Uses, Var, While, Xor,
    // symbols
    Plus, Minus, Star, Slash, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Assign,
    LParen, RParen, LBracket, RBracket, Comma, Semicolon, Colon, Dot, DotDot,
};

struct Token {
    Tok kind = Tok::End;
    QString text;    // identifier as written, or the string literal's value
    qint64 integer = 0;
    double real = 0;
    int line = 1;
    int column = 1;
};

// A compile error at a position.
struct CompileFault {
    QString message;
    int line;
    int column;
};

class Lexer {
public:
    explicit Lexer(const QString& source) : src_(source) {}
    Token next();

private:
    void skipBlanksAndComments();
    [[noreturn]] void error(const QString& message, int line, int column) const;
    QChar peek(qsizetype ahead = 0) const { return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : QChar(); }
    void advance();

    const QString& src_;
    qsizetype pos_ = 0;
    int line_ = 1;
    int column_ = 1;
};

const char* tokenText(Tok kind);

}
