// Expressions of a layout: literals, names (fields, parameters, sums, page
// numbers), the operators + - * / & = <> < > <= >= and or not, and calls of
// the program's formatting functions.
#pragma once

#include "views/report/Report.h"

namespace QvReport {
// Answers a name (in lower case) while an expression is evaluated.
class Scope
{
public:
    virtual bool Lookup(const std::string& name, Value& value) const = 0;
    // The value of a name node; a scope that asks often may keep where the
    // node's name leads.
    virtual bool LookupNode(const Expr& node, Value& value) const;
    // Calls a function of the program; false when there is none of the name.
    virtual bool CallFunction(const std::string&, const std::vector<Value>&, Value&, std::string&) const
    {
        return false;
    }

protected:
    ~Scope() = default;
};

// Forgets the formatted values kept during a print (the locale may change
// between prints).
void ClearFormatCache();

// How deep an expression may nest (brackets, operators, calls): a deeper one
// is refused when it is read, so neither reading nor evaluating it can run
// out of stack.
constexpr int kMaxExprDepth = 100;

class Expr
{
public:
    enum Kind : unsigned char
    {
        Literal,
        Name,
        Call,
        Unary,
        Binary
    };
    Kind kind = Literal;
    // Unary, Binary: the operator; Call: the built-in function it names
    // (0: one of the program's), both set once when the text is read.
    unsigned char op = 0;
    Value literal;
    std::string name; // Name, Call: lower case; Unary, Binary: the operator
    std::vector<ExprPtr> args;
    int depth = 1; // levels of the tree below and with this node
    // A formatting call's last arguments and text: a column often shows
    // the row before's value again (valid while memoRound is the format
    // cache's round, see ClearFormatCache).
    mutable std::vector<Value> memoArgs;
    mutable std::string memoText;
    mutable unsigned memoRound = 0;

    // The value; false with the reason (an unknown name or function).
    bool Eval(const Scope& scope, Value& out, std::string& error) const;
};
} // namespace QvReport
