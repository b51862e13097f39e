/*
 * Checks the build's version while loading texts cycle on the label. StartDowloadInfo restarts the
 * cycle and posts the request; OnVersion stops the cycle and then opens the redirect window, loads
 * the next scene, shows the outdated message or retries. A retry goes back through
 * StartDowloadInfo.
 */
#include "web/DownloadInfos.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/http/OpenUrl.hpp"
#include "platform/prefs/Prefs.hpp"
#include "web/WebRequests.hpp"
#include "web/WebText.hpp"

namespace arena {

void DownloadInfos::StartDowloadInfo() {
    // Ends a running cycle first, so two never write to the label at once.
    StopTextCycle();
    count = 0;
    cycle_ = StartTask(TextCycle());
    DownloadVersion();
}

void DownloadInfos::DownloadVersion() {
    StartTask(GetTask(URL, [handle = engine::Handle<DownloadInfos>(this)](const engine::HttpReply& reply) {
        if (DownloadInfos* self = handle.get()) self->OnVersion(reply);
    }));
}

void DownloadInfos::OpenGameURL() { engine::OpenURL(targetUrl); }

engine::Task DownloadInfos::TextCycle() {
    if (texts.empty()) co_return;
    for (;;) {
        // With three texts the index runs 0, 1, 2, and the 3 then wraps to 0.
        if (count < 0 || count >= static_cast<int>(texts.size())) count = 0;
        downloadInfo.Set(texts[static_cast<size_t>(count)]);
        ++count;
        co_await engine::WaitSeconds(speed);
    }
}

void DownloadInfos::StopTextCycle() {
    if (cycle_) StopTask(cycle_);
    cycle_ = {};
}

engine::Task DownloadInfos::RetryAfterDelay() {
    co_await engine::WaitRealSeconds(retryDelay);
    StartDowloadInfo();
}

void DownloadInfos::Retry(const char* why) {
    engine::Debug::Log(why);
    if (retryDelay > 0)
        StartTask(RetryAfterDelay());
    else
        StartDowloadInfo();
}

void DownloadInfos::OnVersion(const engine::HttpReply& reply) {
    // Stopped first, or the next text would overwrite whatever is set below.
    StopTextCycle();
    if (!reply.Succeeded()) {
        Retry("Try Again");
        return;
    }
    const std::string& text = reply.body;
    if (text.empty()) return;
    // Tested before the number is parsed, so a reply containing "com" is taken as an address.
    if (text.find("com") != std::string::npos) {
        engine::Debug::Log(ForLog(text));
        targetUrl = std::string(Trimmed(text));
        downloadInfo.Set("");
        if (window) window->Open({});
        return;
    }
    const auto version = ParseVersionNumber(text);
    if (!version) {
        Retry("unexpected version reply; Try Again");
        return;
    }
    if (*version == currentVersion) {
        engine().LoadScene(kNextScene);
        return;
    }
    if (downloadInfoFeedback.empty()) return;
    int language = engine::Prefs::GetInt("Idioma", 0);
    // A stored language with no message falls back to entry 0.
    if (language < 0 || language >= static_cast<int>(downloadInfoFeedback.size())) language = 0;
    downloadInfo.Set(downloadInfoFeedback[static_cast<size_t>(language)].titulo);
}

}  // namespace arena
