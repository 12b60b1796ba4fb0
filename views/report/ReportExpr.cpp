#include "views/report/ReportExpr.h"

#include "bridge/KxUtf8.h"
#include "core/text/KxFormat.h"
#include "core/text/TextChoice.h"
#include "core/text/Translator.h"
#include "views/ViewIds.h"
#include "platform/OleDateTime.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_map>

namespace QvReport {
double Value::AsNumber() const
{
    if (kind == Number)
        return number;
    if (kind == Text)
        return std::atof(text.c_str());
    return 0;
}

std::string Value::AsText() const
{
    if (kind == Text)
        return text;
    if (kind == Null)
        return std::string();
    char buffer[32];
    if (std::fabs(number) < 1e15 && number == std::floor(number))
        std::snprintf(buffer, sizeof buffer, "%.0f", number);
    else
        std::snprintf(buffer, sizeof buffer, "%g", number);
    return buffer;
}

namespace {
std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

template <typename... Args>
std::string Say(unsigned id, Args... args)
{
    return wxString::Format(QvChosenText(id), args...).utf8_string();
}
std::string Say(unsigned id) { return QvChosenText(id).utf8_string(); }

// The start of a text up to n bytes, cut between characters, "…" when cut.
wxString Cut(const std::string& text, size_t n)
{
    const size_t cut = KxUtf8::StartOfCharacter(text, std::min(text.size(), n));
    return wxString::FromUTF8(text.substr(0, cut) + (cut < text.size() ? "…" : ""));
}

std::string DepthText()
{
    return wxString::Format(QvChosenText(IDS_VIEW_EXPRESSION_NESTS_DEEPER_THAN), kMaxExprDepth).utf8_string();
}

// A number as an int for the formatting functions: out-of-range values are
// clamped to the range, a value that is no number is 0.
int ToInt(double v, int low = -1000000000, int high = 1000000000)
{
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, static_cast<double>(low), static_cast<double>(high)));
}

// A number as a 64-bit count for FormatMinutes and IntToText: sums of stored
// minutes and counts go beyond an int, and are written whole up to 10^15
// (every whole number there is exact as a double); beyond it clamped.
int64_t ToCount(double v)
{
    if (!(v == v))
        return 0;
    return static_cast<int64_t>(std::clamp(v, -1e15, 1e15));
}

// The operators and built-in functions, resolved when an expression is
// read so that evaluating it compares no names.
enum Op : unsigned char
{
    OpNone,
    OpNot,
    OpNeg,
    OpAnd,
    OpOr,
    OpConcat,
    OpAdd,
    OpSub,
    OpMul,
    OpDiv,
    OpEq,
    OpNe,
    OpLt,
    OpGt,
    OpLe,
    OpGe
};
enum Builtin : unsigned char
{
    FnProgram, // one of the program's, called through the scope
    FnIf,
    FnLang,
    FnIsNull,
    FnFormatMinutes,
    FnFormatDate,
    FnFormatTime,
    FnFormatFixedPoint,
    FnIntToText,
    FnFormatCoordinate,
    FnAirfield,
    FnYear
};

unsigned char OperatorOf(const std::string& op)
{
    static const char* const names[] = {"", "not", "neg", "and", "or", "&", "+", "-",
                                        "*", "/", "=", "<>", "<", ">", "<=", ">="};
    for (unsigned char i = 1; i < sizeof names / sizeof *names; ++i)
        if (op == names[i])
            return i;
    return OpNone;
}

unsigned char BuiltinOf(const std::string& function)
{
    static const char* const names[] = {"",           "if",          "lang",     "isnull",
                                        "formatminutes", "formatdate", "formattime", "formatfixedpoint",
                                        "inttotext",  "formatcoordinate", "airfield", "year"};
    for (unsigned char i = 1; i < sizeof names / sizeof *names; ++i)
        if (function == names[i])
            return i;
    return FnProgram;
}

class Parser
{
public:
    explicit Parser(const std::string& text) : m_s(text) {}

    ExprPtr Parse(std::string& error)
    {
        ExprPtr e = Or();
        Blanks();
        if (m_error.empty() && m_i < m_s.size())
            m_error = Say(IDS_VIEW_EXPRESSION_UNEXPECTED, Cut(m_s.substr(m_i), 10));
        if (!m_error.empty())
        {
            // A long text is named by its start.
            error = Say(IDS_VIEW_EXPRESSION_IN, wxString::FromUTF8(m_error), Cut(m_s, 80));
            return nullptr;
        }
        return e;
    }

private:
    void Blanks()
    {
        while (m_i < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_i])))
            ++m_i;
    }
    bool Take(const char* op)
    {
        Blanks();
        const size_t n = std::char_traits<char>::length(op);
        if (m_s.compare(m_i, n, op) != 0)
            return false;
        // Word operators stand alone; "<" is not the start of "<=" or "<>".
        if (std::isalpha(static_cast<unsigned char>(op[0])) && m_i + n < m_s.size() &&
            (std::isalnum(static_cast<unsigned char>(m_s[m_i + n])) || m_s[m_i + n] == '_'))
            return false;
        if ((op[0] == '<' || op[0] == '>') && n == 1 && m_i + 1 < m_s.size() &&
            (m_s[m_i + 1] == '=' || m_s[m_i + 1] == '>'))
            return false;
        m_i += n;
        return true;
    }
    // The nesting of the grammar's recursion (brackets, "not", "-",
    // arguments); past the bound the parse stops with its reason.
    struct Nest
    {
        Parser& parser;
        explicit Nest(Parser& p) : parser(p)
        {
            if (++parser.m_nesting > kMaxExprDepth && parser.m_error.empty())
                parser.m_error = DepthText();
        }
        ~Nest() { --parser.m_nesting; }
        bool Deep() const { return parser.m_nesting > kMaxExprDepth; }
    };
    ExprPtr Make(const char* op, ExprPtr a, ExprPtr b)
    {
        auto e = std::make_shared<Expr>();
        e->kind = b ? Expr::Binary : Expr::Unary;
        e->name = op;
        e->op = OperatorOf(e->name);
        e->depth = 1 + std::max(a->depth, b ? b->depth : 0);
        // A long chain of one operator nests without recursion of the parse.
        if (e->depth > kMaxExprDepth && m_error.empty())
            m_error = DepthText();
        e->args.push_back(std::move(a));
        if (b)
            e->args.push_back(std::move(b));
        return e;
    }
    ExprPtr Or()
    {
        Nest nest(*this);
        if (nest.Deep())
            return std::make_shared<Expr>();
        ExprPtr e = And();
        while (m_error.empty() && (Take("or") || Take("OR")))
            e = Make("or", e, And());
        return e;
    }
    ExprPtr And()
    {
        ExprPtr e = Not();
        while (m_error.empty() && (Take("and") || Take("AND")))
            e = Make("and", e, Not());
        return e;
    }
    ExprPtr Not()
    {
        Nest nest(*this);
        if (nest.Deep())
            return std::make_shared<Expr>();
        if (Take("not") || Take("NOT"))
            return Make("not", Not(), nullptr);
        return Compare();
    }
    ExprPtr Compare()
    {
        ExprPtr e = Additive();
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"})
            if (m_error.empty() && Take(op))
                return Make(op, e, Additive());
        return e;
    }
    ExprPtr Additive()
    {
        ExprPtr e = Multiplicative();
        while (m_error.empty())
        {
            if (Take("+"))
                e = Make("+", e, Multiplicative());
            else if (Take("-"))
                e = Make("-", e, Multiplicative());
            else if (Take("&"))
                e = Make("&", e, Multiplicative());
            else
                break;
        }
        return e;
    }
    ExprPtr Multiplicative()
    {
        ExprPtr e = Unary();
        while (m_error.empty())
        {
            if (Take("*"))
                e = Make("*", e, Unary());
            else if (Take("/"))
                e = Make("/", e, Unary());
            else
                break;
        }
        return e;
    }
    ExprPtr Unary()
    {
        Nest nest(*this);
        if (nest.Deep())
            return std::make_shared<Expr>();
        if (Take("-"))
            return Make("neg", Unary(), nullptr);
        return Primary();
    }
    ExprPtr Primary()
    {
        Blanks();
        auto e = std::make_shared<Expr>();
        if (m_i >= m_s.size())
        {
            m_error = Say(IDS_VIEW_EXPRESSION_ENDS_EARLY);
            return e;
        }
        const char c = m_s[m_i];
        if (c == '(')
        {
            ++m_i;
            ExprPtr inner = Or();
            if (!Take(")") && m_error.empty())
                m_error = Say(IDS_VIEW_EXPRESSION_BRACKET_MISSING);
            return inner;
        }
        if (c == '\'')
        {
            std::string text;
            for (++m_i;; ++m_i)
            {
                if (m_i >= m_s.size())
                {
                    m_error = Say(IDS_VIEW_EXPRESSION_LITERAL_OPEN);
                    return e;
                }
                if (m_s[m_i] == '\'')
                {
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == '\'')
                        ++m_i;
                    else
                        break;
                }
                text += m_s[m_i];
            }
            ++m_i;
            e->literal = Value::Str(text);
            return e;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.')
        {
            size_t end = m_i;
            while (end < m_s.size() && (std::isdigit(static_cast<unsigned char>(m_s[end])) || m_s[end] == '.'))
                ++end;
            e->literal = Value::Num(std::atof(m_s.substr(m_i, end - m_i).c_str()));
            m_i = end;
            return e;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
        {
            size_t end = m_i;
            while (end < m_s.size() &&
                   (std::isalnum(static_cast<unsigned char>(m_s[end])) || m_s[end] == '_' || m_s[end] == '.'))
                ++end;
            e->name = Lower(m_s.substr(m_i, end - m_i));
            m_i = end;
            e->kind = Expr::Name;
            if (Take("("))
            {
                e->kind = Expr::Call;
                e->op = BuiltinOf(e->name);
                if (!Take(")"))
                {
                    do
                    {
                        e->args.push_back(Or());
                        e->depth = std::max(e->depth, 1 + e->args.back()->depth);
                    } while (m_error.empty() && Take(","));
                    if (e->depth > kMaxExprDepth && m_error.empty())
                        m_error = DepthText();
                    if (m_error.empty() && !Take(")"))
                        m_error = Say(IDS_VIEW_EXPRESSION_ARGUMENTS_OPEN, wxString::FromUTF8(e->name));
                }
            }
            return e;
        }
        // The whole character (of up to four bytes).
        const unsigned char lead = static_cast<unsigned char>(c);
        m_error = Say(IDS_VIEW_EXPRESSION_UNEXPECTED,
                      Cut(m_s.substr(m_i), lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4));
        return e;
    }

    const std::string& m_s;
    size_t m_i = 0;
    int m_nesting = 0;
    std::string m_error;
};

std::string Utf8(const wxString& s)
{
    return KxUtf8::Encode(std::wstring_view(s.wc_str(), s.length()), KxUtf8::kKeep);
}

// The numbers of "Y-M-D H:M:S" read as far as they stand (each may have
// blanks and a sign before it; blanks or none between date and time); how
// many were read.
int DateParts(const char* p, int (&parts)[6])
{
    static const char separators[6] = {0, '-', '-', ' ', ':', ':'};
    for (int i = 0; i < 6; ++i)
    {
        if (separators[i] == ' ')
            while (std::isspace(static_cast<unsigned char>(*p)))
                ++p;
        else if (separators[i] != 0 && *p++ != separators[i])
            return i;
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return i;
        long value = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)))
        {
            if (value < 100000000)
                value = value * 10 + (*p - '0');
            ++p;
        }
        parts[i] = static_cast<int>(negative ? -value : value);
    }
    return 6;
}

// "YYYY-MM-DD HH:MM:SS" (or its date alone) as a date.
COleDateTime ToDate(const Value& v)
{
    int parts[6] = {};
    const int read = v.kind == Value::Text ? DateParts(v.text.c_str(), parts) : 0;
    const int y = parts[0], mo = parts[1], d = parts[2], h = parts[3], mi = parts[4], s = parts[5];
    if (read < 3)
    {
        COleDateTime invalid;
        invalid.SetStatus(COleDateTime::invalid);
        return invalid;
    }
    return COleDateTime(y, mo, d, h, mi, s);
}

bool Param(const Scope& scope, const char* name, Value& v) { return scope.Lookup(name, v); }

// The arguments of a call, in a list lent for the call's time: the lists of
// each nesting level are kept, so evaluating a row allocates none once warm.
class ArgumentList
{
public:
    explicit ArgumentList(size_t count) : values(Take())
    {
        values.resize(count);
        for (Value& v : values)
        {
            v.kind = Value::Null;
            v.number = 0;
            v.text.clear();
        }
    }
    ~ArgumentList() { --Lists().used; }
    ArgumentList(const ArgumentList&) = delete;
    ArgumentList& operator=(const ArgumentList&) = delete;
    std::vector<Value>& values;

private:
    struct Kept
    {
        std::deque<std::vector<Value>> lists; // a deque keeps the lent ones in place
        size_t used = 0;
    };
    static Kept& Lists()
    {
        static thread_local Kept kept;
        return kept;
    }
    static std::vector<Value>& Take()
    {
        Kept& kept = Lists();
        if (kept.used == kept.lists.size())
            kept.lists.emplace_back();
        return kept.lists[kept.used++];
    }
};

// The program's formatting functions read the user's locale at each call;
// a print formats the same few thousand values many times, so each result
// is kept. The table is bounded: values seen once (each flight's date) would
// otherwise grow it with the print, and each look-up in a table grown past
// the processor's caches costs more.
struct FormatCache
{
    std::unordered_map<std::string, std::string> texts;
    std::string key; // the key being built, kept to spare an allocation a call
    unsigned round = 1; // the call sites' kept last values are of this round
};
constexpr size_t kFormatCacheBound = 8192;
FormatCache& Cache()
{
    static FormatCache cache;
    return cache;
}

bool SameArguments(const std::vector<Value>& a, const std::vector<Value>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind ||
            (a[i].kind == Value::Number ? std::memcmp(&a[i].number, &b[i].number, sizeof a[i].number) != 0
                                        : a[i].text != b[i].text))
            return false;
    return true;
}

// A formatted value; site, when given, is the call that keeps its last one.
template <typename F>
Value Cached(const Expr* site, const std::string& function, const std::vector<Value>& args, F format)
{
    FormatCache& cache = Cache();
    // The call site's last arguments again: its last text.
    if (site && site->memoRound == cache.round && SameArguments(site->memoArgs, args))
        return Value::Str(site->memoText);
    // A number keys by its bits: formatting it for the key would cost what
    // the cache saves.
    std::string& key = cache.key;
    key.assign(function);
    for (const Value& v : args)
    {
        key += '\x1f';
        key += static_cast<char>('0' + v.kind);
        if (v.kind == Value::Number)
            key.append(reinterpret_cast<const char*>(&v.number), sizeof v.number);
        else
            key += v.text;
    }
    auto found = cache.texts.find(key);
    if (found == cache.texts.end())
    {
        if (cache.texts.size() >= kFormatCacheBound)
            cache.texts.clear();
        std::string stored = key;
        std::string text = format();
        found = cache.texts.emplace(std::move(stored), std::move(text)).first;
    }
    if (site)
    {
        site->memoArgs.assign(args.begin(), args.end());
        site->memoText = found->second;
        site->memoRound = cache.round;
    }
    return Value::Str(found->second);
}
} // namespace

void ClearFormatCache()
{
    // The table itself goes too: a big print leaves no buckets behind. The
    // call sites' last values are of the round before.
    std::unordered_map<std::string, std::string>().swap(Cache().texts);
    ++Cache().round;
}

ExprPtr ParseExpr(const std::string& text, std::string& error)
{
    Parser parser(text);
    return parser.Parse(error);
}

bool Scope::LookupNode(const Expr& node, Value& value) const { return Lookup(node.name, value); }

bool Expr::Eval(const Scope& scope, Value& out, std::string& error) const
{
    // The parser builds no deeper tree; one made otherwise is refused too.
    if (depth > kMaxExprDepth)
    {
        error = DepthText();
        return false;
    }
    switch (kind)
    {
    case Literal: out = literal; return true;
    case Name:
        if (!scope.LookupNode(*this, out))
        {
            error = Say(IDS_VIEW_EXPRESSION_UNKNOWN_NAME, wxString::FromUTF8(name));
            return false;
        }
        return true;
    case Unary:
    {
        Value a;
        if (!args[0]->Eval(scope, a, error))
            return false;
        out = op == OpNot ? Value::Num(a.IsTrue() ? 0 : 1) : Value::Num(-a.AsNumber());
        return true;
    }
    case Binary:
    {
        Value a, b;
        if (!args[0]->Eval(scope, a, error))
            return false;
        if (op == OpAnd && !a.IsTrue())
            return out = Value::Num(0), true;
        if (op == OpOr && a.IsTrue())
            return out = Value::Num(1), true;
        if (!args[1]->Eval(scope, b, error))
            return false;
        switch (op)
        {
        case OpAnd:
        case OpOr: out = Value::Num(b.IsTrue() ? 1 : 0); break;
        case OpConcat: out = Value::Str(a.AsText() + b.AsText()); break;
        case OpAdd: out = Value::Num(a.AsNumber() + b.AsNumber()); break;
        case OpSub: out = Value::Num(a.AsNumber() - b.AsNumber()); break;
        case OpMul: out = Value::Num(a.AsNumber() * b.AsNumber()); break;
        case OpDiv: out = b.AsNumber() == 0 ? Value() : Value::Num(a.AsNumber() / b.AsNumber()); break;
        default:
        {
            int c;
            if (a.kind == Value::Text || b.kind == Value::Text)
                c = a.AsText().compare(b.AsText());
            else
                c = a.AsNumber() < b.AsNumber() ? -1 : a.AsNumber() > b.AsNumber() ? 1 : 0;
            const bool r = op == OpEq   ? c == 0
                           : op == OpNe ? c != 0
                           : op == OpLt ? c < 0
                           : op == OpGt ? c > 0
                           : op == OpLe ? c <= 0
                                        : c >= 0;
            out = Value::Num(r ? 1 : 0);
        }
        }
        return true;
    }
    case Call: break;
    }
    ArgumentList list(args.size());
    std::vector<Value>& v = list.values;
    for (size_t i = 0; i < args.size(); ++i)
        if (!args[i]->Eval(scope, v[i], error))
            return false;
    static const Value none;
    auto arg = [&](size_t i) -> const Value& { return i < v.size() ? v[i] : none; };
    const std::string& f = name;
    if (op == FnIf)
    {
        const size_t taken = arg(0).IsTrue() ? 1 : 2;
        out = taken < v.size() ? std::move(v[taken]) : Value();
    }
    else if (op == FnLang)
    {
        Value english;
        out = !Param(scope, "isenglish", english) || english.IsTrue() ? arg(0) : arg(1);
    }
    else if (op == FnIsNull)
        out = Value::Num(arg(0).kind == Value::Null ? 1 : 0);
    else if (op == FnFormatMinutes)
        out = arg(0).kind == Value::Null ? Value::Str("") : Cached(this, f, v, [&] {
            return Utf8(FormatMinutes(ToCount(arg(0).AsNumber()), arg(1).IsTrue(), arg(2).IsTrue()));
        });
    else if (op == FnFormatDate)
    {
        // The day alone decides the text; the locale's pattern is read once.
        Value pattern;
        Param(scope, "dateformat", pattern);
        if (pattern.AsText().empty())
            pattern = Cached(nullptr, "shortdatepattern", {}, [] { return Utf8(GetShortDatePattern()); });
        Value day = arg(0);
        if (day.kind == Value::Text && day.text.size() > 10)
            day.text.resize(10);
        out = Cached(this, f, {day, pattern},
                     [&] { return Utf8(FormatDate(ToDate(day), wxString::FromUTF8(pattern.AsText()))); });
    }
    else if (op == FnFormatTime)
    {
        // A time that is not recorded prints empty, never "00:00"; the
        // minutes of a second argument are added (a landing after midnight
        // prints as the clock shows it).
        if (arg(0).kind == Value::Null || ToDate(arg(0)).GetStatus() != COleDateTime::valid)
            out = Value::Str("");
        else
            out = Cached(this, f, v, [&] {
                return Utf8(
                    FormatTime(ToDate(arg(0)) + COleDateTimeSpan(0, 0, ToInt(arg(1).AsNumber(), -100000, 100000), 0)));
            });
    }
    else if (op == FnFormatFixedPoint)
        out = arg(0).kind == Value::Null ? Value::Str("") : Cached(this, f, v, [&] {
            return Utf8(FormatFixedPoint(ToInt(arg(0).AsNumber()), ToInt(arg(1).AsNumber(), 0, 9)));
        });
    else if (op == FnIntToText)
        out = Cached(this, f, v, [&] { return Utf8(IntToText(ToCount(arg(0).AsNumber()), arg(1).IsTrue())); });
    else if (op == FnFormatCoordinate)
        out =
            arg(1).kind == Value::Null || !std::isfinite(arg(1).AsNumber()) ? Value::Str("") : Cached(this, f, v, [&] {
                return Utf8(FormatCoordinate(ToInt(arg(0).AsNumber()), std::clamp(arg(1).AsNumber(), -180.0, 180.0),
                                             wxString()));
            });
    else if (op == FnAirfield)
    {
        // ICAO, IATA or name by the program's setting, the name in place of
        // a missing code.
        Value show;
        Param(scope, "showairfieldsas", show);
        const int mode = ToInt(show.AsNumber());
        const std::string code = mode == 0 ? arg(0).AsText() : mode == 1 ? arg(1).AsText() : std::string();
        out = Value::Str(code.empty() ? arg(2).AsText() : code);
    }
    else if (op == FnYear)
        out = Value::Num(ToDate(arg(0)).GetStatus() == COleDateTime::valid ? ToDate(arg(0)).GetYear() : 0);
    else
    {
        std::string problem;
        if (!scope.CallFunction(f, v, out, problem))
            problem = Say(IDS_VIEW_EXPRESSION_UNKNOWN_FUNCTION, wxString::FromUTF8(f));
        if (!problem.empty())
        {
            error = problem;
            return false;
        }
    }
    return true;
}
} // namespace QvReport
