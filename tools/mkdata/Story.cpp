#include "tools/mkdata/Story.h"

#include "platform/CodePage.h"
#include "res/Cast.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace mkdata {
namespace {

constexpr int kDays = 28;
const char* const kDateCodes[kDays] = {"0519", "0520", "0521", "0522", "0523", "0524", "0525",
                                       "0526", "0527", "0528", "0529", "0530", "0531", "0601",
                                       "0602", "0603", "0604", "0605", "0606", "0607", "0608",
                                       "0609", "0610", "0611", "0612", "0613", "0614", "0615"};
const char* const kFullDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
const char* const kFullLetters[] = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ",
                                    "Ｇ", "Ｈ", "Ｉ", "Ｊ", "Ｋ", "Ｌ"};
const char* const kSpace = "　";

std::string Two(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

struct SourceLine {
    std::string text;
    std::string where; // "file:line"
};

// A UTF-8 source file as lines; every line must be representable in code page 932.
std::vector<SourceLine> ReadSource(const std::string& dir, const std::string& name) {
    const std::string path = dir + "/script/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SourceError(path + ": cannot read the file");
    std::vector<SourceLine> lines;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string where = path + ":" + std::to_string(n);
        if (!platform::Utf8ToCp932(line))
            throw SourceError(where + ": a character that code page 932 cannot hold");
        lines.push_back({line, where});
    }
    return lines;
}

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::vector<std::string> SplitBars(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t bar = s.find('|', start);
        out.push_back(Trim(s.substr(start, bar - start)));
        if (bar == std::string::npos)
            return out;
        start = bar + 1;
    }
}

// The values of heroines.txt: a section [all] of the lines every heroine
// says unless her own section [NN] gives hers, then the twelve sections.
std::vector<Values> ReadHeroines(const std::string& dir) {
    std::vector<Values> heroines;
    Values all;
    Values* target = nullptr;
    for (const SourceLine& l : ReadSource(dir, "heroines.txt")) {
        const std::string t = Trim(l.text);
        if (t.empty() || t[0] == '#')
            continue;
        if (t[0] == '[') {
            if (t == "[all]" && heroines.empty()) {
                target = &all;
                continue;
            }
            if (t != "[" + Two(int(heroines.size())) + "]")
                throw SourceError(l.where + ": expected [" + Two(int(heroines.size())) + "]");
            heroines.emplace_back();
            target = &heroines.back();
            continue;
        }
        const size_t eq = t.find('=');
        if (eq == std::string::npos || !target)
            throw SourceError(l.where + ": expected KEY = value");
        (*target)[Trim(t.substr(0, eq))] = Trim(t.substr(eq + 1));
    }
    for (Values& v : heroines)
        v.insert(all.begin(), all.end()); // her own values stay
    if (heroines.size() != size_t(cast::kHeroineCount))
        throw SourceError(dir + "/script/heroines.txt: needs all twelve heroines");
    for (size_t h = 0; h < heroines.size(); ++h) {
        Values& v = heroines[h];
        const cast::Character& c = cast::kCharacters[h];
        v["NN"] = Two(int(h));
        v["N"] = c.givenJ;
        v["EN"] = c.englishName;
        v["I"] = c.initial;
        v["CELL"] = MapCell(int(h));
        v["OBJ"] = "OBJCG" + std::string(h + 1 < 10 ? "00" : "0") + std::to_string(h + 1);
        v["DATECELL"] = MapCell(int((h + 5) % 12));
        const bool evening = v["EVENING"] == "yes";
        v["DATESTART"] = evening ? "□ＥＶＧ" : "□ＡＦＴ";
        v["DATEEND"] = evening ? "□ＭＩＤ" : "□ＥＶＨ";
    }
    return heroines;
}

// Fills {KEY} placeholders, also those inside the values put in; an unknown
// key is a source error.
std::string Fill(const std::string& text, const Values& v, const std::string& where,
                 int depth = 0) {
    if (depth > 4)
        throw SourceError(where + ": placeholders nested too deep");
    std::string out;
    size_t pos = 0;
    for (;;) {
        const size_t open = text.find('{', pos);
        if (open == std::string::npos)
            return out + text.substr(pos);
        const size_t close = text.find('}', open);
        if (close == std::string::npos)
            throw SourceError(where + ": unclosed {");
        const std::string key = text.substr(open + 1, close - open - 1);
        const auto it = v.find(key);
        if (it == v.end())
            throw SourceError(where + ": no value for {" + key + "}");
        out += text.substr(pos, open - pos) + Fill(it->second, v, where, depth + 1);
        pos = close + 1;
    }
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// What a voice says for a script text (UTF-8): names as the English edition calls them.
std::string SpokenEnglish(std::string s) {
    for (const cast::NameRow& row : cast::kNameTable)
        ReplaceAll(s, row.key, row.english);
    ReplaceAll(s, cast::kGivenPlaceholder, cast::kPlayerGivenLatin);
    ReplaceAll(s, cast::kFamilyPlaceholder, cast::kPlayerFamilyLatin);
    std::string out;
    for (char ch : s)
        if (ch != '(' && ch != ')')
            out += ch;
    return out;
}

// The expression words of speaker tags; any other word would show her usual face.
bool IsExpression(const std::string& word) {
    static const char* const kWords[] = {"通常",   "笑顔",     "怒り", "驚き", "真剣", "困り",
                                         "悲しい", "はじらい", "キス", "Ｈ１", "Ｈ２", "Ｈ３"};
    for (const char* w : kWords)
        if (word == w)
            return true;
    return false;
}

int SpeakerOf(const std::string& name) {
    for (int i = 0; i < cast::kCharacterCount; ++i)
        if (name == cast::kCharacters[i].givenJ)
            return i;
    return -1;
}

// Expands a block source into script lines: text entries from "@" lines and
// voice counters for voiced blocks (their clips are numbered in file order,
// with the counter set again after every label so branches stay in step).
class BlockWriter {
public:
    BlockWriter(int heroine, int voiceBase, std::vector<VoiceLine>* voices)
        : m_heroine(heroine), m_voiceBase(voiceBase), m_voices(voices) {}

    void Line(const std::string& raw, const Values& v, const std::string& where) {
        if (raw.rfind("□ＲＥＭ", 0) == 0)
            return; // notes for the reader of the source
        const std::string line = Fill(raw, v, where);
        if (line == "□ＶＯＩＣＥＤ") {
            // A second mark goes on numbering where the recorded lines stopped.
            if (!m_started)
                m_next = m_voiceBase;
            m_started = true;
            m_voiced = true;
            Emit("□ＶＳＴ　" + Digits(m_next));
            return;
        }
        if (line == "□ＶＳＴ") {
            // The lines after a bare counter have no clips of their own.
            m_voiced = false;
            Emit(line);
            return;
        }
        if (line.rfind("［スクリプト：", 0) == 0) {
            m_voiced = false;
            Emit(line);
            return;
        }
        if (line.rfind("@", 0) == 0) {
            Entry(line.substr(1), where);
            return;
        }
        Emit(line);
        if (m_voiced && line.rfind("□ＬＢＬ", 0) == 0)
            Emit("□ＶＳＴ　" + Digits(m_next));
    }

    std::string Text() const { return m_out; }

private:
    std::string Digits(int n) const {
        char b[16];
        std::snprintf(b, sizeof b, "%06d", n);
        return b;
    }

    // The speaker line of an entry: "name:expression" in ［］, or a tag in 「」
    // or 【】 followed by a note, which goes into ［］ so that the line is a
    // text line.
    std::string SpeakerLine(const std::string& field, int* who, const std::string& where) const {
        std::string tag = field, open = "［", close = "］", note;
        for (const auto& pair : {std::pair<std::string, std::string>{"「", "」"}, {"【", "】"}})
            if (field.rfind(pair.first, 0) == 0) {
                const size_t end = field.find(pair.second);
                if (end == std::string::npos || end + pair.second.size() == field.size())
                    throw SourceError(where + ": a bracketed speaker needs its closer and a note");
                open = pair.first;
                close = pair.second;
                tag = field.substr(open.size(), end - open.size());
                note = "［" + Trim(field.substr(end + close.size())) + "］";
            }
        std::string speaker = tag, expression;
        const size_t colon = speaker.find(':');
        if (colon != std::string::npos) {
            expression = speaker.substr(colon + 1);
            speaker = speaker.substr(0, colon);
        }
        *who = SpeakerOf(speaker);
        if (*who < 0)
            throw SourceError(where + ": unknown speaker " + speaker);
        if (!expression.empty() && !IsExpression(expression))
            throw SourceError(where + ": unknown expression " + expression);
        return open + speaker + (expression.empty() ? "" : "：" + expression) + close + note;
    }

    void Entry(const std::string& body, const std::string& where) {
        const std::vector<std::string> f = SplitBars(body);
        if (f.size() < 3 || f.size() > 4)
            throw SourceError(where + ": a text entry is speaker | Japanese | English [| kana]");
        // An empty line vanishes when the script is loaded, and the entry
        // would take the next script line as its text.
        if (f[1].empty() || f[2].empty())
            throw SourceError(where + ": a text entry needs its Japanese and English line");
        int who = -1;
        Emit(SpeakerLine(f[0], &who, where));
        Emit(f[1]);
        // "-": no English line; the next line must be a command, which the
        // interpreter then recognises and shows as an empty English text.
        const bool english = f[2] != "-";
        if (english)
            Emit(f[2]);
        else
            m_needCommand = where;
        if (m_voiced) {
            m_voices->push_back({m_heroine, Digits(m_next), who, english ? SpokenEnglish(f[2]) : "",
                                 f.size() == 4 ? f[3] : f[1]});
            ++m_next;
        }
    }

    void Emit(const std::string& s) {
        if (!m_needCommand.empty() && s.rfind("□", 0) != 0)
            throw SourceError(m_needCommand + ": an entry without English must precede a command");
        m_needCommand.clear();
        m_out += s + "\r\n";
    }

    int m_heroine, m_voiceBase;
    std::vector<VoiceLine>* m_voices;
    bool m_voiced = false, m_started = false;
    int m_next = 0;
    std::string m_needCommand; // where an entry without its English line stands
    std::string m_out;
};

// Days that a date appointment can book.
bool IsDateDay(int d) {
    return d == 5 || d == 6 || d == 13 || d == 20 || d == 26;
}

// Which day flags a heroine can carry on which day: visits need her open on
// the availability table; going out and the same-day event follow a visit or
// a date day she is in town for; the date flags belong to such date days, the
// confession's kiss to a visit or a later date.
struct Calendar {
    bool open[cast::kHeroineCount][kDays] = {};
    bool away[cast::kHeroineCount][kDays] = {};

    bool CanDate(int h, int d) const { return IsDateDay(d) && !away[h][d]; }

    bool CanSet(int h, int d, int bit) const {
        switch (bit) {
        case 0x80:
            return open[h][d];
        case 0x08:
        case 0x40:
            return open[h][d] || CanDate(h, d);
        case 0x02:
        case 0x04:
            return CanDate(h, d);
        case 0x01:
            return open[h][d] || (CanDate(h, d) && d > 5);
        default:
            return false;
        }
    }
};

// Four week masks selecting the days for which pick(d) holds, each after sep.
template <class Pick> std::string Weeks(Pick pick, const std::string& sep = kSpace) {
    std::string s;
    for (int w = 0; w < 4; ++w) {
        s += sep;
        for (int i = 0; i < 7; ++i)
            s += pick(w * 7 + i) ? '1' : '0';
    }
    return s;
}

// One condition line: whose flags, the days, the threshold, the flag bits
// and whether any of them is enough (OR) or all are needed (AND).
struct Cond {
    int who;
    std::vector<bool> days;
    int threshold;
    int bits;
    bool any;
    std::string note;
    std::string sep = kSpace; // separator between the fields
};

std::string CheckLine(const Cond& c) {
    std::string mask;
    for (int b = 7; b >= 0; --b)
        if (c.bits >> b || b == 0)
            mask += (c.bits >> b & 1) ? '1' : '0';
    return "□ＣＨＫ" + c.sep + cast::kCharacters[size_t(c.who)].initial +
           Weeks([&c](int k) { return c.days[size_t(k)]; }, c.sep) + c.sep +
           std::to_string(c.threshold) + c.sep + mask + c.sep + (c.any ? "ＯＲ " : "ＡＮＤ ") +
           c.note + "\r\n";
}

// Whether the condition can hold in some game: enough selected days on
// which its flags can be set.
bool CanHold(const Calendar& cal, const Cond& c) {
    int days = 0;
    for (int k = 0; k < kDays; ++k) {
        if (!c.days[size_t(k)])
            continue;
        bool all = true, some = false;
        for (int b = 1; b <= 0x80; b <<= 1)
            if (c.bits & b) {
                const bool set = cal.CanSet(c.who, k, b);
                all = all && set;
                some = some || set;
            }
        days += (c.any ? some : all) ? 1 : 0;
    }
    return days >= c.threshold;
}

template <class Pick> std::vector<bool> Days(Pick pick) {
    std::vector<bool> days(kDays);
    for (int k = 0; k < kDays; ++k)
        days[size_t(k)] = pick(k);
    return days;
}

std::string Abs(const std::string& value) {
    return "□ＡＢＳ　" + value + "\r\n";
}
std::string Row(const std::string& value) {
    return value.empty() ? "□ＴＢＬ\r\n" : "□ＴＢＬ　" + value + "\r\n";
}

// A section value from the conditions that can hold (the others are left
// out, as they would always fail): the condition lines and one row per set
// of failed conditions, or an unconditional value when none is left. pick
// gets the names of the conditions that hold.
class Table {
public:
    explicit Table(const Calendar& cal) : m_cal(cal) {}

    void Add(const std::string& name, const Cond& c) {
        if (c.threshold == 0 || CanHold(m_cal, c))
            m_conds.push_back({name, c});
    }

    template <class Pick> std::string Value(Pick pick) const {
        if (m_conds.empty())
            return Abs(pick([](const std::string&) { return false; }));
        std::string s;
        for (const auto& c : m_conds)
            s += CheckLine(c.second);
        const unsigned all = (1u << m_conds.size()) - 1;
        for (unsigned failed = 0; failed <= all; ++failed) {
            const unsigned holding = all & ~failed;
            s += Row(pick([this, holding](const std::string& name) {
                for (size_t k = 0; k < m_conds.size(); ++k)
                    if (m_conds[k].first == name)
                        return (holding >> k & 1u) != 0;
                return false;
            }));
        }
        return s;
    }

private:
    const Calendar& m_cal;
    std::vector<std::pair<std::string, Cond>> m_conds;
};

struct Fortune {
    std::string japanese, english;
};

// Visits made before each visit scene of the relationship: S1 the first
// meeting, S2 and S3 acquaintance, S4 and S5 friendship, S6 and S7
// confidence; after S7 her ordinary days until the confession (S8), which
// comes once; after it, the ordinary days of a couple.
constexpr int kSceneVisits[] = {1, 2, 3, 4, 5, 6, 7};
constexpr int kConfessionVisits = 12;
// Visits, counting today's, that make her a friend (S4 seen): a date needs them.
constexpr int kFriendVisits = 4;

// The main scene of a visit, by the visits before today; on a date day the
// date, counted by the dates before it, the lovers' date after the confession.
std::string VisitSection(int h, int d, const Calendar& cal) {
    auto today = [d](int k) { return k == d; };
    auto before = [d](int k) { return k < d; };
    Table t(cal);
    if (IsDateDay(d)) {
        t.Add("date", {h, Days(today), 1, 0x08, false, "out together today"});
        t.Add("dated", {h, Days(before), 1, 0x02, false, "a date before"});
        t.Add("dated2", {h, Days(before), 2, 0x02, false, "two dates before"});
    }
    t.Add("confessed", {h, Days(before), 1, 0x01, false, "confessed"});
    // Only a day she is open can bring a visit; on another one only her
    // date runs her main scene.
    std::vector<std::string> steps;
    auto step = [&](int n) {
        steps.push_back("visited " + std::to_string(n));
        if (cal.open[h][d])
            t.Add(steps.back(), {h, Days(before), n, 0x80, false, steps.back()});
    };
    for (int n : kSceneVisits)
        step(n);
    step(kConfessionVisits);
    // Her ordinary days take turns by her days open for visits so far (date
    // days aside), so that a player who sees her whenever he can meets the
    // other one each time.
    int visitDays = 0;
    for (int k = 0; k < d; ++k)
        visitDays += cal.open[h][k] && !IsDateDay(k);
    const std::string variant(1, char('A' + visitDays % 3));
    return t.Value([&steps, &variant](auto holds) -> std::string {
        if (holds("date")) {
            if (holds("confessed"))
                return "DATEL";
            return holds("dated2") ? "DATE3" : holds("dated") ? "DATE2" : "DATE1";
        }
        if (holds("confessed"))
            return "LOVE" + variant;
        size_t n = 0;
        while (n < steps.size() && holds(steps[n]))
            ++n;
        static const char* const kScenes[] = {"S1", "S2", "S3", "S4", "S5", "S6", "S7"};
        if (n < std::size(kScenes))
            return kScenes[n];
        return n == std::size(kScenes) ? "ORD" + variant : "S8";
    });
}

// The leave-taking: the invitation is hers to answer once they are friends;
// in the first week a heroine who holds the weekend already says so; on the
// last day the festival, which she answers only after her confession. (A
// condition with a threshold of 0 always holds.)
std::string LeaveSection(int h, int d, const Calendar& cal) {
    auto upToToday = [d](int k) { return k <= d; };
    Table t(cal);
    if (d == 27) {
        t.Add("always", {h, Days(upToToday), 0, 0x80, false, "always"});
        t.Add("confessed", {h, Days(upToToday), 1, 0x01, false, "confessed"});
        return t.Value([](auto holds) -> std::string {
            return holds("confessed") ? "LEAVE0　LEAVE1　LEAVE3" : "LEAVE0　LEAVE1N　LEAVE3";
        });
    }
    if (d < 26)
        t.Add("friends", {h, Days(upToToday), kFriendVisits, 0x80, false, "friends"});
    if (d < 5)
        t.Add("holds", {h, Days([](int k) { return k == 5 || k == 6; }), 1, 0x02, false,
                        "her date this weekend"});
    return t.Value([d](auto holds) -> std::string {
        if (d < 26 && !holds("friends"))
            return "LEAVE0　LEAVE1E　LEAVE2";
        return holds("holds") ? "LEAVE0　LEAVE1H　LEAVE2" : "LEAVE0　LEAVE1　LEAVE2";
    });
}

std::string DaySections(int h, int d, const Values& v, const std::vector<Fortune>& fortunes,
                        const Calendar& cal) {
    auto today = [d](int k) { return k == d; };
    auto before = [d](int k) { return k < d; };
    const std::string& name = v.at("EN");
    std::string s = "□ＲＥＭ　" + name + ", day " + std::to_string(d) + "\r\n";
    // Day signs for the diary: dating only on the days a date can be booked for.
    const bool love = (d + h) % 5 == 0, dating = IsDateDay(d) && (d + h) % 2 == 0,
               mating = (d * 7 + h) % 9 == 0;
    s += "◆記号\r\n";
    s += std::string("愛情　") + (love ? "ＯＮ" : "ＯＦＦ") + "\r\n";
    s += std::string("交際　") + (dating ? "ＯＮ" : "ＯＦＦ") + "\r\n";
    s += std::string("交尾　") + (mating ? "ＯＮ" : "ＯＦＦ") + "\r\n";
    // A heroine's fortunes change from one week to the next as well.
    const Fortune& f = fortunes[size_t(d * 5 + h * 3 + d / 7) % fortunes.size()];
    s += "◆占い\r\n" + Fill(f.japanese, v, "fortunes.txt") + "\r\n" +
         Fill(f.english, v, "fortunes.txt") + "\r\n";
    // The diary's record, written at the start of the day: what the player
    // knows of her so far; nothing before they have met.
    Table record(cal);
    record.Add("met", {h, Days(before), 1, 0x80, false, "met"});
    record.Add("kissed", {h, Days(before), 1, 0x01, false, "kissed"});
    record.Add("friends", {h, Days(before), 6, 0x80, false, "seen six times"});
    s += "◆記録\r\n" + record.Value([&v](auto holds) -> std::string {
        if (!holds("met"))
            return "";
        const char* text = holds("kissed") ? "{N}とキスをした。：{N} and I kissed."
                           : holds("friends")
                               ? "{N}とすっかり仲良くなった。：{N} and I are good friends now."
                               : "{PLACEJ}で{N}と知り合った。：Met {N} at the {PLACE}.";
        return Fill(text, v, "record");
    });
    // Opening of the day: on a few days spread over the month, for a heroine
    // met twice before who is in town to be visited that day (never the
    // festival day); warmer once they have been on a date, warmer still after
    // her confession. (Fields split by spaces.)
    Table opening(cal);
    if ((d + h) % 5 == 0 && cal.open[h][d] && d < 27) {
        opening.Add("met", {h, Days(before), 2, 0x80, false, "met twice", " "});
        opening.Add("dated", {h, Days(before), 1, 0x04, false, "dated", " "});
        opening.Add("confessed", {h, Days(before), 1, 0x01, false, "confessed", " "});
    }
    s += "◆前編\r\n" + opening.Value([](auto holds) -> std::string {
        if (!holds("met"))
            return "ＦＡＬＳＥ";
        return holds("confessed") ? "OPENL" : holds("dated") ? "OPEN2" : "OPEN";
    });
    s += "◆本編\r\n" + VisitSection(h, d, cal);
    // Topics in a daily order; odd days separate them with plain spaces.
    const int t = d % 3;
    const std::string sep = d % 2 ? " " : kSpace;
    s += "◆話題\r\n" +
         Abs("TOPIC" + std::to_string(t) + sep + "TOPIC" + std::to_string((t + 1) % 3) + sep +
             "TOPIC" + std::to_string((t + 2) % 3));
    // Leave-taking; on the last day the middle block is the festival and the
    // stroll a plain goodbye.
    s += "◆辞去\r\n" + LeaveSection(h, d, cal);
    // Closing scene on every third day for a heroine seen today.
    Table closing(cal);
    if (d % 3 == 2)
        closing.Add("seen", {h, Days(today), 1, 0x88, true, "visited or went out today"});
    s += "◆後編\r\n" + closing.Value([](auto holds) -> std::string {
        return holds("seen") ? "CLOSE" : "ＦＡＬＳＥ";
    });
    s += "◆即日\r\n" + Abs("EVENT");
    // The night's monologue: hers when the player saw her today or she had
    // her date or walk with him; jealous when he went out with her friend too.
    const int friendOf = (h + 6) % cast::kHeroineCount;
    Table night(cal);
    night.Add("seen", {h, Days(today), 1, 0xC0, true, "visited or date held today"});
    night.Add("rival", {friendOf, Days(today), 1, 0x08, false, "out with her friend today"});
    s += "◆独白\r\n" + night.Value([](auto holds) -> std::string {
        if (!holds("seen"))
            return "ＦＡＬＳＥ";
        return holds("rival") ? "MONO2" : "MONO";
    });
    // The telephone at night: she calls when she saw the player today and
    // they have met or dated twice before; on every sixth day she is open,
    // or, when her call names an event of hers, only on the eve of that event.
    Table bell(cal);
    const auto eve = v.find("BELLDAY");
    int openBefore = 0;
    for (int k = 0; k < d; ++k)
        openBefore += cal.open[h][k];
    const bool rings =
        eve != v.end() ? d == std::stoi(eve->second) : cal.open[h][d] && (openBefore + h) % 6 == 3;
    if (d < 27 && rings) {
        bell.Add("today", {h, Days(today), 1, 0xC0, true, "seen today"});
        bell.Add("twice", {h, Days(before), 2, 0x84, true, "seen or dated twice before"});
    }
    s += "◆呼鈴\r\n" + bell.Value([](auto holds) -> std::string {
        return holds("today") && holds("twice") ? "BELL" : "ＦＡＬＳＥ";
    });
    return s;
}

// The availability table of data/script/Outin.txt: who is open (○) on each day.
Calendar ReadCalendar(const std::vector<SourceLine>& outin) {
    Calendar cal;
    const std::string open = "○", busy = "●";
    int h = 0;
    for (const SourceLine& l : outin) {
        if (l.text.rfind("□ＲＥＭ", 0) == 0 || Trim(l.text).empty())
            continue;
        if (h >= cast::kHeroineCount)
            break;
        size_t at = 0;
        for (int d = 0; d < kDays; ++d) {
            if (at >= l.text.size())
                throw SourceError(l.where + ": a row needs 28 days");
            cal.open[h][d] = l.text.compare(at, open.size(), open) == 0;
            cal.away[h][d] = !cal.open[h][d] && l.text.compare(at, busy.size(), busy) != 0;
            at += platform::Utf8ToCp932(l.text.substr(at, 3)) ? 3 : 1;
        }
        ++h;
    }
    if (h < cast::kHeroineCount)
        throw SourceError("Outin.txt: needs a row for every heroine");
    return cal;
}

// The date invitation of the leave panel's right button, by the day (the
// leave section offers it once she is a friend): only to a date day still to
// come that she is in town for, and only when she is fond enough of the
// player; on the last day the festival, which she accepts, after her
// confession, when she is fond enough of him.
constexpr int kDateScore = 35;
constexpr int kFestivalScore = 80;

std::string InviteBlock(int h, int d, const Values& v, const Calendar& cal) {
    std::string s = "［スクリプト：LEAVE1］\r\n";
    auto entry = [&s, &v](const char* who, const std::string& jp, const std::string& en) {
        s += Fill(std::string("［") + who + "］\r\n" + jp + "\r\n" + en + "\r\n", v, "invite");
    };
    if (d == 27) {
        entry("拓海", "今夜の夏祭り、一緒に行ってくれないか？",
              "Will you come to the festival with me tonight?");
        s +=
            "□ＣＭＰ　" + std::to_string(kFestivalScore) + "\r\n□ＢＲＡ　FES\r\n□ＬＢＬ　FES00\r\n";
        entry("{N}：困り", "{FESTNOJ}", "{FESTNO}");
        s += "□ＳＫＰ　FESEND\r\n□ＬＢＬ　FES01\r\n□ＬＢＬ　FES02\r\n";
        entry("{N}：はじらい", "{FESTYESJ}", "{FESTYES}");
        return s + "□ＷＬＫ\r\n□ＤＴＥ　6\r\n□ＬＢＬ　FESEND\r\n□ＥＸＴ\r\n";
    }
    if (d == 26) {
        entry("拓海", "明日、また会えるかな？", "Will I see you tomorrow?");
        entry("{N}：笑顔", "{TOMORROWJ}", "{TOMORROW}");
        return s + "□ＥＸＴ\r\n";
    }
    entry("拓海", "今度の休み、一緒に出かけない？", "Would you like to go out on the weekend?");
    // Below the score she puts him off kindly; DTE n books date day n.
    s += "□ＣＭＰ　" + std::to_string(kDateScore - 1) + "\r\n□ＢＲＡ　L1S\r\n□ＬＢＬ　L1S00\r\n";
    entry("{N}：困り", "{DATESOONJ}", "{DATESOON}");
    s += "□ＳＫＰ　L1END\r\n□ＬＢＬ　L1S01\r\n□ＬＢＬ　L1S02\r\n";
    auto book = [&](const std::string& key, int n) {
        entry("{N}：笑顔", "{" + key + "J}", "{" + key + "}");
        s += "□ＤＴＥ　" + std::to_string(n) + "\r\n";
    };
    auto away = [&] { entry("{N}：困り", "{DATEAWAYJ}", "{DATEAWAY}"); };
    if (d < 5) {
        // The first weekend has two days: □ＤＣＫ tells which of them the
        // player has free (the leave panel greys the invitation when neither).
        const bool sat = !cal.away[h][5], sun = !cal.away[h][6];
        s += "□ＤＣＫ\r\n□ＢＲＡ　L1W\r\n□ＬＢＬ　L1W00\r\n";
        if (sun)
            book("BOOKSUN", 2);
        else
            away();
        s += "□ＳＫＰ　L1END\r\n□ＬＢＬ　L1W01\r\n";
        if (sat)
            book("BOOKSAT", 1);
        else
            away();
        s += "□ＳＫＰ　L1END\r\n□ＬＢＬ　L1W02\r\n";
        if (sat)
            book("BOOKFREE", 1);
        else if (sun)
            book("BOOKAWAYSAT", 2);
        else
            away();
    } else {
        const int n = d == 5 ? 2 : d <= 12 ? 3 : d <= 19 ? 4 : 5;
        const int day[] = {5, 6, 13, 20, 26};
        if (cal.away[h][day[n - 1]])
            away();
        else
            book("DATEOK", n);
    }
    return s + "□ＬＢＬ　L1END\r\n□ＥＸＴ\r\n";
}

std::vector<Fortune> ReadFortunes(const std::string& dir) {
    std::vector<Fortune> out;
    for (const SourceLine& l : ReadSource(dir, "fortunes.txt")) {
        const std::string t = Trim(l.text);
        if (t.empty() || t[0] == '#')
            continue;
        const std::vector<std::string> f = SplitBars(t);
        if (f.size() != 2)
            throw SourceError(l.where + ": a fortune is Japanese | English");
        out.push_back({f[0], f[1]});
    }
    if (out.empty())
        throw SourceError(dir + "/script/fortunes.txt: no fortunes");
    return out;
}

std::string Expand(const std::vector<SourceLine>& src, const Values& v, int heroine, int voiceBase,
                   std::vector<VoiceLine>* voices) {
    BlockWriter w(heroine, voiceBase, voices);
    for (const SourceLine& l : src)
        w.Line(l.text, v, l.where);
    return w.Text();
}

std::string Plain(const std::vector<SourceLine>& src) {
    std::string s;
    for (const SourceLine& l : src)
        s += l.text + "\r\n";
    return s;
}

std::string ToCp932(const std::string& utf8, const std::string& name) {
    const std::optional<std::string> out = platform::Utf8ToCp932(utf8);
    if (!out)
        throw SourceError(name + ": expanded text does not fit code page 932");
    return *out;
}

} // namespace

std::string MapCell(int h) {
    const int col = h == 0 ? 0 : h - 1;
    const int row = (h * 5) % 8;
    return std::string(kFullLetters[col]) + " " + kFullDigits[row];
}

Story BuildStory(const std::string& dir) {
    Story story;
    story.heroines = ReadHeroines(dir);
    const std::vector<Fortune> fortunes = ReadFortunes(dir);
    const std::vector<SourceLine> visits = ReadSource(dir, "visits.txt");
    const std::vector<SourceLine> ending = ReadSource(dir, "ending.txt");
    const std::vector<SourceLine> outin = ReadSource(dir, "Outin.txt");
    const Calendar cal = ReadCalendar(outin);
    auto add = [&story](const std::string& name, const std::string& utf8) {
        story.entries.push_back({name, ToCp932(utf8, name)});
    };
    for (int h = 0; h < cast::kHeroineCount; ++h) {
        const Values& v = story.heroines[size_t(h)];
        // The voiced first visit is the same in every day script: record it once.
        std::vector<VoiceLine> firstVisit;
        const std::string blocks = Expand(visits, v, h, h * 10000, &firstVisit);
        story.voices.insert(story.voices.end(), firstVisit.begin(), firstVisit.end());
        for (int d = 0; d < kDays; ++d)
            add("SC" + Two(h) + kDateCodes[d] + ".txt",
                DaySections(h, d, v, fortunes, cal) + blocks + InviteBlock(h, d, v, cal));
        add("SC" + Two(h) + "0617.txt", Expand(ending, v, h, h * 10000 + 100, &story.voices));
    }
    add("SC000518.txt", Plain(ReadSource(dir, "prologue.txt")));
    add("SC000616.txt", Plain(ReadSource(dir, "finale.txt")));
    add("Outin.txt", Plain(outin));
    // Guide texts: the city, then each heroine's haunt (OBJCG001 .. OBJCG012).
    const std::vector<SourceLine> city = ReadSource(dir, "city.txt");
    add("OBJTX000.txt", Plain(city));
    for (int h = 0; h < cast::kHeroineCount; ++h) {
        const Values& v = story.heroines[size_t(h)];
        std::string place = v.at("PLACE");
        place[0] = char(std::toupper(static_cast<unsigned char>(place[0])));
        add("OBJTX" + std::string(h + 1 < 10 ? "00" : "0") + std::to_string(h + 1) + ".txt",
            "OBJ" + Two(h + 1) + "\r\n" + v.at("GUIDEJ") + "\r\n" + place + "\r\n" + v.at("GUIDE") +
                "\r\n");
    }
    return story;
}

} // namespace mkdata
