/*
 * Turns script source into tokens, one for each call of next(), which skips blanks and comments,
 * notes the position and then picks a reader by the first character. Movement goes through
 * advance(), so that offset, line and column stay in step and a token carries the place where it
 * begins. Once the source is used up, next() returns an End token, and does so again on further
 * calls. Malformed input leaves by a thrown CompileFault, never as a partial token. The lexer
 * keeps only a reference to the source, so that string must outlive it.
 */
#include "platform/script/ScriptLexer.h"

#include <QHash>
#include <charconv>
#include <string>

namespace script::detail {

namespace {

// Keys are lower case, so the word must be folded before the lookup. True, False and Null are not
// here: they leave the lexer as identifiers, and findLibraryConstant knows them.
const QHash<QString, Tok>& keywords()
{
    static const QHash<QString, Tok> table = {
        {"and", Tok::And}, {"begin", Tok::Begin}, {"case", Tok::Case}, {"const", Tok::Const},
        {"div", Tok::Div}, {"do", Tok::Do}, {"downto", Tok::Downto}, {"else", Tok::Else},
        {"end", Tok::EndKw}, {"for", Tok::For}, {"forward", Tok::Forward}, {"function", Tok::Function},
        {"if", Tok::If}, {"mod", Tok::Mod}, {"not", Tok::Not}, {"of", Tok::Of}, {"or", Tok::Or},
        {"out", Tok::Out}, {"procedure", Tok::Procedure}, {"program", Tok::Program}, {"repeat", Tok::Repeat},
        {"shl", Tok::Shl}, {"shr", Tok::Shr}, {"then", Tok::Then}, {"to", Tok::To}, {"until", Tok::Until},
        {"uses", Tok::Uses}, {"var", Tok::Var}, {"while", Tok::While}, {"xor", Tok::Xor},
    };
    return table;
}

// ASCII letters and the underscore only. An accented letter outside strings and comments therefore
// ends as an illegal character.
bool isIdentStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}

// Narrower than QChar::isDigit, which also accepts digits of other scripts; the casts to char and
// std::from_chars below rely on plain ASCII.
bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return isDigit(c) || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

}

// Wording of a token kind for messages. Kinds without a case of their own, such as the operators +
// and <>, give the plain word "token".
const char* tokenText(Tok kind)
{
    switch (kind) {
    case Tok::End: return "end of source";
    case Tok::Identifier: return "identifier";
    case Tok::Integer:
    case Tok::Real: return "number";
    case Tok::String: return "string";
    case Tok::Begin: return "BEGIN";
    case Tok::Do: return "DO";
    case Tok::EndKw: return "END";
    case Tok::Of: return "OF";
    case Tok::Then: return "THEN";
    case Tok::To: return "TO";
    case Tok::Until: return "UNTIL";
    case Tok::Equal: return "=";
    case Tok::Assign: return ":=";
    case Tok::LParen: return "(";
    case Tok::RParen: return ")";
    case Tok::LBracket: return "[";
    case Tok::RBracket: return "]";
    case Tok::Comma: return ",";
    case Tok::Semicolon: return ";";
    case Tok::Colon: return ":";
    case Tok::Dot: return ".";
    case Tok::DotDot: return "..";
    default: return "token";
    }
}

// Always throws, which is why callers have no return after it, even at the end of next().
void Lexer::error(const QString& message, int line, int column) const
{
    throw CompileFault{message, line, column};
}

// Needs pos_ to be inside the source, since it reads the character it leaves. Only a line feed
// starts a new line: in a CR LF pair the CR just takes a column, so the pair counts as one line.
void Lexer::advance()
{
    if (src_[pos_] == u'\n') {
        ++line_;
        column_ = 1;
    } else {
        ++column_;
    }
    ++pos_;
}

// Loops because blanks and comments can alternate. On return pos_ is at the end of the source or
// on the first character of a token.
void Lexer::skipBlanksAndComments()
{
    for (;;) {
        if (pos_ >= src_.size())
            return;
        const QChar c = src_[pos_];
        if (c.unicode() <= ' ') {
            advance();
        } else if (c == u'/' && peek(1) == u'/') {
            // Stops on the line feed without taking it; the next turn skips it as a blank and
            // counts the line.
            while (pos_ < src_.size() && src_[pos_] != u'\n')
                advance();
        } else if (c == u'{') {
            // The opening position is kept because an unclosed comment is noticed only at the end
            // of the source, far from its cause. Comments do not nest: the first closing brace
            // ends this one.
            const int line = line_, column = column_;
            while (pos_ < src_.size() && src_[pos_] != u'}')
                advance();
            if (pos_ >= src_.size())
                error(QStringLiteral("Unterminated comment"), line, column);
            advance();
        } else if (c == u'(' && peek(1) == u'*') {
            const int line = line_, column = column_;
            // Both opening characters are passed before the end is searched for, so the star of
            // "(*)" cannot also serve as the closing one.
            advance();
            advance();
            while (pos_ < src_.size() && !(src_[pos_] == u'*' && peek(1) == u')'))
                advance();
            if (pos_ >= src_.size())
                error(QStringLiteral("Unterminated comment"), line, column);
            advance();
            advance();
        } else {
            return;
        }
    }
}

Token Lexer::next()
{
    skipBlanksAndComments();
    Token t;
    // Taken after the blanks, so the position is that of the token's first character.
    t.line = line_;
    t.column = column_;
    if (pos_ >= src_.size())
        return t;
    const QChar c = src_[pos_];

    if (isIdentStart(c)) {
        const qsizetype start = pos_;
        while (pos_ < src_.size() && (isIdentStart(src_[pos_]) || isDigit(src_[pos_])))
            advance();
        t.text = src_.mid(start, pos_ - start);
        // Only the lookup is folded; text keeps the spelling of the source.
        const auto k = keywords().constFind(t.text.toLower());
        t.kind = k == keywords().cend() ? Tok::Identifier : *k;
        return t;
    }

    // A "$" counts as a number only with a hexadecimal digit right behind it; alone it falls
    // through to the illegal character error.
    if (isDigit(c) || (c == u'$' && isHexDigit(peek(1)))) {
        std::string digits;
        if (c == u'$') {
            advance();
            while (pos_ < src_.size() && isHexDigit(src_[pos_])) {
                digits += char(src_[pos_].unicode());
                advance();
            }
            // Read as unsigned, so all 64 bits can be written: $FFFFFFFFFFFFFFFF becomes -1. A
            // value that needs more bits is an error here, while a decimal one turns into a real.
            quint64 v = 0;
            auto res = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
            if (res.ec != std::errc())
                error(QStringLiteral("Number out of range"), t.line, t.column);
            t.kind = Tok::Integer;
            t.integer = qint64(v);
            return t;
        }
        bool real = false;
        while (pos_ < src_.size() && isDigit(src_[pos_])) {
            digits += char(src_[pos_].unicode());
            advance();
        }
        // The dot belongs to the number only if a digit follows. So "1..5" gives 1, the range
        // symbol and 5, not a real "1." and a stray dot.
        if (peek() == u'.' && isDigit(peek(1))) {
            real = true;
            digits += '.';
            advance();
            while (pos_ < src_.size() && isDigit(src_[pos_])) {
                digits += char(src_[pos_].unicode());
                advance();
            }
        }
        // Looks ahead for a digit, with or without a sign before it, ahead of taking the "e".
        // Without one the letter is left alone: "2e" gives the number 2 and the identifier e.
        if ((peek() == u'e' || peek() == u'E')
            && (isDigit(peek(1)) || ((peek(1) == u'+' || peek(1) == u'-') && isDigit(peek(2))))) {
            real = true;
            digits += 'e';
            advance();
            if (src_[pos_] == u'+' || src_[pos_] == u'-') {
                digits += char(src_[pos_].unicode());
                advance();
            }
            while (pos_ < src_.size() && isDigit(src_[pos_])) {
                digits += char(src_[pos_].unicode());
                advance();
            }
        }
        // A whole number that does not fit leaves this block without returning:
        // 9223372036854775808, one above the largest integer, goes on to be read as a double.
        if (!real) {
            qint64 v = 0;
            auto res = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            if (res.ec == std::errc()) {
                t.kind = Tok::Integer;
                t.integer = v;
                return t;
            }
        }
        // Too big for an integer, or written as a real: a double.
        double d = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), d);
        t.kind = Tok::Real;
        t.real = d;
        return t;
    }

    if (c == u'\'' || c == u'#') {
        // A string: quoted parts and #nn / #$nn characters, written next to each other.
        t.kind = Tok::String;
        // Collects adjoining parts into one token: 'a'#13#10'b' is a single string of four
        // characters. It ends at the first character that is neither a quote nor "#", so a blank
        // between two parts gives two tokens.
        for (;;) {
            if (peek() == u'\'') {
                advance();
                for (;;) {
                    // A string cannot run over a line end; the error points to where the whole
                    // token began.
                    if (pos_ >= src_.size() || src_[pos_] == u'\n')
                        error(QStringLiteral("Unterminated string"), t.line, t.column);
                    if (src_[pos_] == u'\'') {
                        // A doubled quote stands for one quote and must be tested before the
                        // closing one: 'it''s' gives it's.
                        if (peek(1) == u'\'') {
                            t.text += u'\'';
                            advance();
                            advance();
                            continue;
                        }
                        advance();
                        break;
                    }
                    t.text += src_[pos_];
                    advance();
                }
            } else if (peek() == u'#') {
                // The position of this "#", since one token may hold several codes and the error
                // should point to the bad one.
                const int line = line_, column = column_;
                advance();
                quint32 code = 0;
                bool any = false;
                if (peek() == u'$') {
                    advance();
                    while (pos_ < src_.size() && isHexDigit(src_[pos_])) {
                        code = code * 16 + QStringView(src_).mid(pos_, 1).toUInt(nullptr, 16);
                        any = true;
                        advance();
                        // Stopping as soon as the limit is passed keeps code from overflowing its
                        // 32 bits, however many digits follow.
                        if (code > 0xFFFF)
                            break;
                    }
                } else {
                    while (pos_ < src_.size() && isDigit(src_[pos_])) {
                        code = code * 10 + (src_[pos_].unicode() - '0');
                        any = true;
                        advance();
                        if (code > 0xFFFF)
                            break;
                    }
                }
                // The flag any tells a "#" without digits, which is an error, from a valid #0.
                if (!any || code > 0xFFFF)
                    error(QStringLiteral("Invalid character code"), line, column);
                // One UTF-16 unit for each code, so a character above $FFFF has to be written as
                // its two surrogates.
                t.text += QChar(char16_t(code));
            } else {
                return t;
            }
        }
    }

    // Consumes the symbol's characters and returns the token, whose position was set before.
    auto symbol = [&](Tok kind, int length) {
        for (int i = 0; i < length; ++i)
            advance();
        t.kind = kind;
        return t;
    };
    switch (c.unicode()) {
    case '+': return symbol(Tok::Plus, 1);
    case '-': return symbol(Tok::Minus, 1);
    case '*': return symbol(Tok::Star, 1);
    case '/': return symbol(Tok::Slash, 1);
    case '=': return symbol(Tok::Equal, 1);
    case '<':
        // Two-character symbols are tried before their first character alone, or "<>" would come
        // out as "<" and ">". At the end of the source peek() gives a null character, which
        // matches none of them.
        if (peek(1) == u'>') return symbol(Tok::NotEqual, 2);
        if (peek(1) == u'=') return symbol(Tok::LessEqual, 2);
        return symbol(Tok::Less, 1);
    case '>':
        if (peek(1) == u'=') return symbol(Tok::GreaterEqual, 2);
        return symbol(Tok::Greater, 1);
    case ':':
        if (peek(1) == u'=') return symbol(Tok::Assign, 2);
        return symbol(Tok::Colon, 1);
    case '(': return symbol(Tok::LParen, 1);
    case ')': return symbol(Tok::RParen, 1);
    case '[': return symbol(Tok::LBracket, 1);
    case ']': return symbol(Tok::RBracket, 1);
    case ',': return symbol(Tok::Comma, 1);
    case ';': return symbol(Tok::Semicolon, 1);
    case '.':
        if (peek(1) == u'.') return symbol(Tok::DotDot, 2);
        return symbol(Tok::Dot, 1);
    default: break;
    }
    error(QStringLiteral("Illegal character '%1'").arg(c), t.line, t.column);
}

}
