#pragma once
// The loader scene's version check: cycles loading texts while it asks the web backend for the
// current version, then moves on to registration, reports an outdated build, or offers the
// address the backend sends.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/http/HttpTypes.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

/// The outdated-version message in one language.
struct DownloadInfoFeedback {
    /// Title.
    std::string titulo;
    /// Description.
    std::string descricao;
};

/// The loader's version check.
class DownloadInfos : public engine::Component {
public:
    /// Name of the scene loaded when the version matches.
    static constexpr const char* kNextScene = "Cadastro";

    /// The status label.
    TextBinding downloadInfo;
    /// Loading texts shown in turn (authored).
    std::vector<std::string> texts;
    /// Seconds each loading text stays.
    float speed = 0.2f;
    /// Index of the next loading text.
    int count = 0;
    /// The redirect window (opened through its window animation).
    IWindow* window = nullptr;
    /// The address the backend sent, for the redirect window's button.
    std::string targetUrl;
    /// Never set: the text cycle runs until stopped.
    bool result = false;
    /// Not read.
    int versionBackup = 0;
    /// This build's version number (authored).
    int currentVersion = 0;
    /// Address of the version number (authored).
    std::string URL;
    /// The outdated-version message per language, indexed by the "Idioma" preference.
    std::vector<DownloadInfoFeedback> downloadInfoFeedback;
    /// Seconds to wait before asking again after a failed request (so an unreachable backend is
    /// not asked in a busy loop).
    float retryDelay = 1.0f;

    void Start() override { StartDowloadInfo(); }

    /// Starts the text cycle and the version download.
    void StartDowloadInfo();
    /// Starts the version download alone.
    void DownloadVersion();
    /// Opens `targetUrl` in the system browser (the redirect window's button).
    void OpenGameURL();

private:
    engine::Task TextCycle();
    engine::Task RetryAfterDelay();
    void OnVersion(const engine::HttpReply& reply);
    void StopTextCycle();
    void Retry(const char* why);

    engine::TaskHandle cycle_;
};

}  // namespace arena
