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

std::vector<Values> ReadHeroines(const std::string& dir) {
    std::vector<Values> heroines;
    for (const SourceLine& l : ReadSource(dir, "heroines.txt")) {
        const std::string t = Trim(l.text);
        if (t.empty() || t[0] == '#')
            continue;
        if (t[0] == '[') {
            if (t != "[" + Two(int(heroines.size())) + "]")
                throw SourceError(l.where + ": expected [" + Two(int(heroines.size())) + "]");
            heroines.emplace_back();
            continue;
        }
        const size_t eq = t.find('=');
        if (eq == std::string::npos || heroines.empty())
            throw SourceError(l.where + ": expected KEY = value");
        heroines.back()[Trim(t.substr(0, eq))] = Trim(t.substr(eq + 1));
    }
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

// Fills {KEY} placeholders; an unknown key is a source error.
std::string Fill(const std::string& text, const Values& v, const std::string& where) {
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
        out += text.substr(pos, open - pos) + it->second;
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
            m_voiced = true;
            m_next = m_voiceBase;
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

    void Entry(const std::string& body, const std::string& where) {
        const std::vector<std::string> f = SplitBars(body);
        if (f.size() < 3 || f.size() > 4)
            throw SourceError(where + ": a text entry is speaker | Japanese | English [| kana]");
        // An empty line vanishes when the script is loaded, and the entry
        // would take the next script line as its text.
        if (f[1].empty() || f[2].empty())
            throw SourceError(where + ": a text entry needs its Japanese and English line");
        std::string speaker = f[0], expression;
        const size_t colon = speaker.find(':');
        if (colon != std::string::npos) {
            expression = speaker.substr(colon + 1);
            speaker = speaker.substr(0, colon);
        }
        const int who = SpeakerOf(speaker);
        if (who < 0)
            throw SourceError(where + ": unknown speaker " + speaker);
        if (!expression.empty() && !IsExpression(expression))
            throw SourceError(where + ": unknown expression " + expression);
        Emit("［" + speaker + (expression.empty() ? "" : "：" + expression) + "］");
        Emit(f[1]);
        Emit(f[2]);
        if (m_voiced) {
            m_voices->push_back(
                {m_heroine, Digits(m_next), who, SpokenEnglish(f[2]), f.size() == 4 ? f[3] : f[1]});
            ++m_next;
        }
    }

    void Emit(const std::string& s) { m_out += s + "\r\n"; }

    int m_heroine, m_voiceBase;
    std::vector<VoiceLine>* m_voices;
    bool m_voiced = false;
    int m_next = 0;
    std::string m_out;
};

// Four week masks selecting the days for which pick(d) holds.
template <class Pick> std::string Weeks(Pick pick) {
    std::string s;
    for (int w = 0; w < 4; ++w) {
        s += kSpace;
        for (int i = 0; i < 7; ++i)
            s += pick(w * 7 + i) ? '1' : '0';
    }
    return s;
}

std::string Check(const Values& v, const std::string& weeks, int threshold, const char* mask,
                  const char* rest) {
    return "□ＣＨＫ　" + v.at("I") + weeks + kSpace + std::to_string(threshold) + kSpace + mask +
           kSpace + rest + "\r\n";
}

std::string Abs(const std::string& value) {
    return "□ＡＢＳ　" + value + "\r\n";
}
std::string Row(const std::string& value) {
    return "□ＴＢＬ　" + value + "\r\n";
}

struct Fortune {
    std::string japanese, english;
};

std::string DaySections(int h, int d, const Values& v, const std::vector<Fortune>& fortunes) {
    auto today = [d](int k) { return k == d; };
    auto before = [d](int k) { return k < d; };
    const std::string& name = v.at("EN");
    std::string s = "□ＲＥＭ　" + name + ", day " + std::to_string(d) + "\r\n";
    // Day signs for the diary.
    const bool love = (d + h) % 5 == 0, dating = d % 7 >= 5, mating = (d * 7 + h) % 9 == 0;
    s += "◆記号\r\n";
    s += std::string("愛情　") + (love ? "ＯＮ" : "ＯＦＦ") + "\r\n";
    s += std::string("交際　") + (dating ? "ＯＮ" : "ＯＦＦ") + "\r\n";
    s += std::string("交尾　") + (mating ? "ＯＮ" : "ＯＦＦ") + "\r\n";
    const Fortune& f = fortunes[size_t(d * 5 + h * 3) % fortunes.size()];
    s += "◆占い\r\n" + Fill(f.japanese, v, "fortunes.txt") + "\r\n" +
         Fill(f.english, v, "fortunes.txt") + "\r\n";
    // The diary's record of the day.
    static const char* const recordsJ[] = {"{PLACEJ}で{N}を見かけた。",
                                           "{N}は{HOBBYJ}に夢中だった。", "{N}と少しだけ話した。",
                                           "{N}の好きなものは{LIKEJ}。"};
    static const char* const recordsE[] = {"Saw {N} at the {PLACE}.", "{N} was busy with {HOBBY}.",
                                           "Had a short talk with {N}.", "{N} likes: {LIKE}"};
    s += "◆記録\r\n" +
         Abs(Fill(recordsJ[d % 4], v, "record") + "：" + Fill(recordsE[d % 4], v, "record"));
    // Opening of the day: one heroine on every other day, each of them in turn.
    s += "◆前編\r\n" + Abs(d % 2 == 0 && (d / 2 * 5) % 12 == h ? "OPEN" : "ＦＡＬＳＥ");
    // Main scene: the date on a date day, else a visit by how well they know each other.
    s += "◆本編\r\n";
    s += Check(v, Weeks(today), 1, "1000", "ＡＮＤ out together today");
    s += Check(v, Weeks(before), 1, "10000000", "ＡＮＤ visited before");
    s += Check(v, Weeks(before), 3, "10000000", "ＡＮＤ visited three times");
    const std::string later = d % 3 == 0 ? "VISIT1" : d % 3 == 1 ? "VISIT2" : "VISIT3";
    const std::string rows[8] = {
        "DATE", later, "DATE", "VISIT0", "DATE", d % 2 ? "VISIT2" : "VISIT1", "DATE", "VISIT0"};
    for (const std::string& r : rows)
        s += Row(r);
    // Topics in a daily order; odd days separate them with plain spaces.
    const int t = d % 3;
    const std::string sep = d % 2 ? " " : kSpace;
    s += "◆話題\r\n" +
         Abs("TOPIC" + std::to_string(t) + sep + "TOPIC" + std::to_string((t + 1) % 3) + sep +
             "TOPIC" + std::to_string((t + 2) % 3));
    s += "◆辞去\r\n" + Abs("LEAVE0　LEAVE1　LEAVE2");
    // Closing scene on every third day for a heroine seen today.
    s += "◆後編\r\n";
    if (d % 3 == 2) {
        s += Check(v, Weeks(today), 1, "10001000", "ＯＲ visited or went out today");
        s += Row("CLOSE") + Row("ＦＡＬＳＥ");
    } else {
        s += Abs("ＦＡＬＳＥ");
    }
    s += "◆即日\r\n" + Abs("EVENT");
    s += "◆独白\r\n" + Check(v, Weeks(today), 1, "10000000", "ＡＮＤ visited today") + Row("MONO") +
         Row("ＦＡＬＳＥ");
    s += "◆呼鈴\r\n";
    if (d >= 3 && d < 27 && d % 7 == h % 7)
        s += Check(v, Weeks(before), 2, "10000000", "ＡＮＤ visited twice") + Row("BELL") +
             Row("ＦＡＬＳＥ");
    else
        s += Abs("ＦＡＬＳＥ");
    return s;
}

// The date invitation of the leave panel's right button, by the day.
std::string InviteBlock(int d, const Values& v) {
    std::string s = "［スクリプト：LEAVE1］\r\n";
    auto entry = [&s, &v](const char* who, const char* jp, const char* en) {
        s += Fill(std::string("［") + who + "］\r\n" + jp + "\r\n" + en + "\r\n", v, "invite");
    };
    if (d == 27) {
        entry("拓海", "今夜の夏祭り、一緒に行ってくれないか？",
              "Will you come to the festival with me tonight?");
        entry("{N}：はじらい", "……うん。ずっと、誘ってくれるのを待ってた。",
              "...Yes. I was hoping you would ask.");
        return s + "□ＤＴＥ　6\r\n□ＥＸＴ\r\n";
    }
    entry("拓海", "今度の休み、一緒に出かけない？", "Would you like to go out on the weekend?");
    if (d < 5) {
        s += "□ＤＣＫ\r\n□ＢＲＡ　L1W\r\n□ＬＢＬ　L1W00\r\n";
        entry("{N}：笑顔", "日曜日なら空いてるよ！", "I'm free on Sunday!");
        s += "□ＤＴＥ　2\r\n□ＳＫＰ　L1END\r\n□ＬＢＬ　L1W01\r\n";
        entry("{N}：笑顔", "土曜日ならいいよ！", "Saturday works for me!");
        s += "□ＤＴＥ　1\r\n□ＳＫＰ　L1END\r\n□ＬＢＬ　L1W02\r\n";
        entry("{N}：笑顔", "うん！　土曜日にしよう。", "Sure! Let's make it Saturday.");
        s += "□ＤＴＥ　1\r\n□ＬＢＬ　L1END\r\n";
    } else {
        entry("{N}：笑顔", "いいよ、楽しみにしてるね。", "Okay! I'll look forward to it.");
        const int n = d == 5 ? 2 : d <= 12 ? 3 : d <= 19 ? 4 : 5;
        s += "□ＤＴＥ　" + std::to_string(n) + "\r\n";
    }
    return s + "□ＥＸＴ\r\n";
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
                DaySections(h, d, v, fortunes) + blocks + InviteBlock(d, v));
        add("SC" + Two(h) + "0617.txt", Expand(ending, v, h, h * 10000 + 100, &story.voices));
    }
    add("SC000518.txt", Plain(ReadSource(dir, "prologue.txt")));
    add("SC000616.txt", Plain(ReadSource(dir, "finale.txt")));
    add("Outin.txt", Plain(ReadSource(dir, "Outin.txt")));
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
