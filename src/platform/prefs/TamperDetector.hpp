#pragma once
// The tamper detector: one place where every detected manipulation of saved or in-memory values ends up.
#include <functional>
#include <string>

namespace engine {

/// Receives reports of tampering (altered saved values, edited guarded memory) on the calling thread.
class TamperDetector {
public:
    /// Called with a short reason each time tampering is detected.
    using Handler = std::function<void(const std::string& reason)>;

    /// Sets the calling thread's handler; an empty handler removes it.
    static void SetHandler(Handler handler);
    /// Reports tampering to the calling thread's handler, or logs an error when there is none.
    static void Report(const std::string& reason);
};

}  // namespace engine
