#pragma once

namespace velomar {

// How the process appears among the applications (the platform's activation
// policy, with its numeric values).
enum class ActivationPolicy : int {
    regular = 0,
    accessory = 1,  // no Dock icon, may still own windows and status items
    prohibited = 2,
};

// What the platform tells the application about its own life. Called on the main
// thread.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual void applicationDidFinishLaunching() = 0;
    // The user launched the running application again. The answer tells the
    // platform whether the application handled it.
    virtual bool applicationShouldHandleReopen(bool hasVisibleWindows) = 0;
    virtual void applicationDidBecomeActive() = 0;
};

// The running application as the platform sees it.
// Thread safety: main thread.
class Application {
public:
    virtual ~Application() = default;

    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    // Brings the application to the front; with `ignoringOtherApps` even when
    // another application is active.
    virtual void activate(bool ignoringOtherApps) = 0;
    // Ends the application through its normal shutdown.
    virtual void terminate() = 0;
    // The receiver of the callbacks above; it must outlive its registration
    // (null unregisters).
    virtual void setDelegate(ApplicationDelegate* delegate) = 0;
};

}  // namespace velomar
