#pragma once
// The authored web settings (data/web.json): the backend's base address, the HTTP time-outs, and
// every requester's address, form and signing operation, plus the loader's texts and messages.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/HttpTypes.hpp"
#include "platform/json/Json.hpp"
#include "web/DownloadInfos.hpp"
#include "web/PHPForm.hpp"
#include "ui/UiSeams.hpp"

namespace engine {
class Engine;
}

namespace arena {

/// One requester's authored request.
struct WebRequestConfig {
    /// Address: a path after the base address, or a whole http(s) address.
    std::string path;
    /// The operation its signature is bound to; empty for requests that name no user.
    std::string operation;
    /// The complete field list, with the authored values.
    PHPForm form;
};

/// Everything authored about the web backend.
struct WebConfig {
    /// The requesters whose requests every web.json must author, with the fields their code sets.
    static const std::map<std::string, std::vector<std::string>>& RequiredRequests();

    /// The backend's base address (the program replaces it with the embedded backend's).
    std::string baseAddress;
    /// Time-outs and limits of the HTTP client.
    engine::HttpSettings http;
    /// The loader's version address and the registration scene's.
    std::string loaderVersionPath;
    std::string loginVersionPath;
    /// The loader's texts, their speed, its retry pause and its outdated messages per language.
    std::vector<std::string> loadingTexts;
    float textSpeed = 0.2f;
    float retryDelay = 1.0f;
    std::vector<DownloadInfoFeedback> outdatedFeedback;
    /// Nickname length limits of registration and nickname change.
    CustomInputSettings nicknameLimits;
    /// Rows of a ranking window, and the visit score's start and step.
    int rankingRows = 10;
    int scoreStart = 0;
    int scoreFactor = 1;
    /// The requests by requester name ("login", "register", "nickname", "daily", "redeem",
    /// "rankingList", "scoreUpload").
    std::map<std::string, WebRequestConfig, std::less<>> requests;

    /// The whole address of a path (a path that already is an http(s) address stays as it is).
    std::string Url(std::string_view pathOrAddress) const;
    /// The request of a requester; throws engine::DataError for an unknown name.
    const WebRequestConfig& Request(std::string_view name) const;
    /// The whole address of a requester's request.
    std::string RequestUrl(std::string_view name) const { return Url(Request(name).path); }

    /// Reads and checks a parsed web.json; throws engine::DataError naming the place of the
    /// first fault.
    static WebConfig FromJson(const engine::Json& json, const std::string& fileName);
    /// Loads and checks a web.json file.
    static WebConfig Load(const std::filesystem::path& file);
};

/// Gives `engine` its HTTP client with the authored time-outs and limits, and its sign-in service
/// (call at start, outside a frame: both are engine subsystems).
void InstallWebServices(engine::Engine& engine, const WebConfig& config);

}  // namespace arena
