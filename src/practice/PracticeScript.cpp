/*
 * Turns script text into a list of timed steps, one line at a time. Each line is split at white
 * space into a time, a command and its arguments, and is checked completely before its step is
 * stored. The first bad line ends the parse with its number and reason, so a caller never gets
 * half a script.
 */
#include "practice/PracticeScript.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace arena {
namespace {

// Accepts only a whole word that is a finite number: "1.5s" fails because text is left over, "+1"
// because from_chars takes no plus sign, and "inf" or "nan" through the last test.
bool ParseNumber(const std::string& s, double& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && std::isfinite(out);
}

// The keys of the fighter's keyboard map.
bool IsFighterKey(engine::KeyCode k) {
    using engine::KeyCode;
    for (KeyCode f : {KeyCode::S, KeyCode::O, KeyCode::Q, KeyCode::E, KeyCode::R, KeyCode::P, KeyCode::A,
                      KeyCode::D, KeyCode::Space})
        if (k == f) return true;
    return false;
}

}  // namespace

std::optional<PracticeScript> PracticeScript::Parse(std::string_view text, std::string& error) {
    PracticeScript script;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNo = 0;
    // Time of the latest step. An equal time is accepted, so several steps can share a moment; a
    // smaller one is refused, because the runner walks the list once from the front.
    double last = 0.0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // getline cuts at the line feed only, so text with Windows line ends leaves a carriage
        // return behind.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        // Leading spaces are already gone here, so an indented '#' also starts a comment; after a
        // command it counts as an extra word and is refused.
        if (w.empty() || w[0][0] == '#') continue;
        PracticeStep step;
        step.line = lineNo;
        if (!ParseNumber(w[0], step.time) || step.time < 0)
            return fail("expected a time in seconds (a number of at least 0), found '" + w[0] + "'");
        if (step.time < last)
            return fail("times must not go backwards (" + w[0] + " after " + std::to_string(last) + ")");
        last = step.time;
        if (w.size() < 2) return fail("expected press, release, set or end after the time");
        const std::string& verb = w[1];
        if (verb == "press" || verb == "release") {
            if (w.size() != 3) return fail("expected '" + verb + " KEY'");
            step.kind = verb == "press" ? PracticeStep::Kind::Press : PracticeStep::Kind::Release;
            step.key = engine::KeyFromName(w[2]);
            if (!IsFighterKey(step.key))
                return fail("unknown key '" + w[2] + "' (keys: S O Q E R P A D Space)");
        } else if (verb == "set") {
            if (w.size() != 4) return fail("expected 'set energy|sp|life|x|y VALUE'");
            static const char* const kFields[] = {"energy", "sp", "life", "x", "y"};
            if (std::find(std::begin(kFields), std::end(kFields), w[2]) == std::end(kFields))
                return fail("unknown value '" + w[2] + "' (energy, sp, life, x or y)");
            double v = 0;
            if (!ParseNumber(w[3], v)) return fail("expected a number, found '" + w[3] + "'");
            step.kind = PracticeStep::Kind::Set;
            step.field = w[2];
            step.value = static_cast<float>(v);
        } else if (verb == "end") {
            if (w.size() != 2) return fail("expected nothing after 'end'");
            step.kind = PracticeStep::Kind::End;
        } else {
            return fail("unknown command '" + verb + "' (press, release, set or end)");
        }
        // Parsing goes on after an end step, so later lines must still be valid even though the
        // runner never reaches them.
        script.steps.push_back(step);
    }
    return script;
}

}  // namespace arena
