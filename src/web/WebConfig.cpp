/*
 * Turns a parsed web.json into a WebConfig and checks the values while reading them, so a bad file
 * is refused before any request is made. Load parses the file and hands it to FromJson, which
 * reads the HTTP limits through ReadHttp and each required request's fields through ReadForm.
 * Later, Request looks up the stored entry of a requester, and Url joins its path to the base
 * address. InstallWebServices passes the checked limits on to the engine.
 */
#include "web/WebConfig.hpp"

#include <set>

#include "platform/http/HttpClient.hpp"
#include "platform/signin/SignInService.hpp"

namespace arena {
namespace {

using engine::JsonReader;

// Keeps the fields in their authored order; a field without a "Value" starts as empty text.
PHPForm ReadForm(const JsonReader& node) {
    PHPForm form;
    std::set<std::string> names;
    for (const JsonReader& field : node.AsArray()) {
        PHPFormParam p(field.String("Param"), field.String("Value", ""));
        if (p.Param.empty()) field.At("Param").Fail("a non-empty field name");
        // insert reports false when the name is already in the set, so with two "userId" entries
        // the second one is named as the fault.
        if (!names.insert(p.Param).second) field.At("Param").Fail("a field name not used twice in the form");
        // The set holds its own copy of the name, so the parameter can be moved away here, after
        // both checks have read it.
        form.data.push_back(std::move(p));
    }
    return form;
}

engine::HttpSettings ReadHttp(const JsonReader& node) {
    engine::HttpSettings s;
    s.connectTimeoutMs = node.IntInRange("connectTimeoutMs", 1, 600000);
    s.requestTimeoutMs = node.IntInRange("requestTimeoutMs", 1, 600000);
    s.maxReplyBytes = static_cast<std::size_t>(node.IntInRange("maxReplyBytes", 1024, 64 * 1024 * 1024));
    s.maxPending = static_cast<std::size_t>(node.IntInRange("maxPending", 1, 4096));
    s.maxRedirects = node.IntInRange("maxRedirects", 0, 20);
    // These last three keys may be left out; HttpSettings then keeps its own defaults.
    if (node.Has("maxConnectionsPerHost")) s.maxConnectionsPerHost = node.IntInRange("maxConnectionsPerHost", 1, 64);
    if (node.Has("keepAlive")) s.keepAlive = node.Bool("keepAlive");
    if (node.Has("userAgent")) s.userAgent = node.String("userAgent");
    return s;
}

}  // namespace

// FromJson walks this table, so a requester added here must also be authored in web.json. The map
// is built on the first call and lives until the program ends, which keeps the returned reference
// valid.
const std::map<std::string, std::vector<std::string>>& WebConfig::RequiredRequests() {
    static const std::map<std::string, std::vector<std::string>> required = {
        {"login", {"userId", "gameId"}},
        {"register", {"userName", "userId", "gameId"}},
        {"nickname", {"userId", "name", "gameId"}},
        {"daily", {"userId", "gameId", "received"}},
        {"redeem", {"code", "gameId"}},
        {"rankingList", {"ref", "uniqueId", "rankType", "gameId"}},
        {"scoreUpload", {"score", "userId", "uniqueId", "receipt", "gameId"}},
    };
    return required;
}

std::string WebConfig::Url(std::string_view pathOrAddress) const {
    if (engine::IsHttpAddress(pathOrAddress)) return std::string(pathOrAddress);
    std::string base = baseAddress;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (!pathOrAddress.empty() && pathOrAddress.front() != '/') base.push_back('/');
    return base + std::string(pathOrAddress);
}

const WebRequestConfig& WebConfig::Request(std::string_view name) const {
    // The map's std::less<> comparator lets find take the string_view without building a string.
    auto it = requests.find(name);
    if (it == requests.end())
        throw engine::DataError("web.json", "$.requests." + std::string(name), "an authored request of that name");
    return it->second;
}

WebConfig WebConfig::FromJson(const engine::Json& json, const std::string& fileName) {
    JsonReader root(json, fileName);
    root.RequireObject();
    WebConfig c;
    c.baseAddress = root.String("baseAddress");
    if (!engine::IsHttpAddress(c.baseAddress)) root.At("baseAddress").Fail("an http or https address");
    c.http = ReadHttp(root.At("http"));

    const JsonReader loader = root.At("loader");
    c.loaderVersionPath = loader.String("versionPath");
    c.textSpeed = loader.FloatAtLeast("textSpeed", 0.01f);
    c.retryDelay = loader.FloatAtLeast("retryDelay", 0.0f);
    for (const JsonReader& t : loader.Array("texts")) c.loadingTexts.push_back(t.AsString());
    for (const JsonReader& f : loader.Array("outdated")) c.outdatedFeedback.push_back({f.String("titulo"), f.String("descricao")});
    if (c.outdatedFeedback.empty()) loader.At("outdated").Fail("at least one message (the first is English)");

    c.loginVersionPath = root.At("login").String("versionPath");

    const JsonReader limits = root.At("nicknameLimits");
    c.nicknameLimits.minLetters = limits.IntInRange("minLetters", 1, 100);
    // The minimum just read is the lower bound here, so it must be read first: with minLetters 3 a
    // maxLetters of 2 is refused.
    c.nicknameLimits.maxLetters = limits.IntInRange("maxLetters", c.nicknameLimits.minLetters, 100);

    const JsonReader ranking = root.At("ranking");
    c.rankingRows = ranking.IntInRange("rows", 1, 100);
    c.scoreStart = ranking.IntInRange("scoreStart", 0, 1000000);
    c.scoreFactor = ranking.IntInRange("scoreFactor", 0, 1000);

    const JsonReader requests = root.At("requests");
    requests.RequireObject();
    // The loop goes over the required names, not over the file's, so an extra request in the file
    // is not stored and Request throws for it.
    for (const auto& [name, fields] : RequiredRequests()) {
        const JsonReader r = requests.At(name);
        WebRequestConfig rc;
        rc.path = r.String("path");
        if (rc.path.empty()) r.At("path").Fail("a path or address");
        rc.operation = r.String("operation", "");
        rc.form = ReadForm(r.At("form"));
        for (const std::string& field : fields)
            if (!rc.form.GetData(field)) r.At("form").Fail("a field named \"" + field + "\"");
        // This looks at the authored form and not at the required fields: a "redeem" form that
        // adds "userId" needs an operation too.
        if (rc.form.GetData("userId") && rc.operation.empty())
            r.Fail("an \"operation\": a request naming a user id is signed");
        c.requests.emplace(name, std::move(rc));
    }
    return c;
}

WebConfig WebConfig::Load(const std::filesystem::path& file) {
    // Error messages carry the bare file name, without its folder.
    return FromJson(engine::LoadJsonFile(file), file.filename().string());
}

void InstallWebServices(engine::Engine& engine, const WebConfig& config) {
    engine::HttpClient::Install(engine, config.http);
    engine::signin::SignInService::Of(engine);
}

}  // namespace arena
