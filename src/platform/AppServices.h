#pragma once

namespace vespera::platform {

class LoginItemService;
class UpdateFramework;
class ApplicationWindows;
class BundleInfo;
class SystemInfo;
class Clipboard;
class SavePanel;
class MailComposer;
class UrlOpener;
class NotificationCenter;

// The application-level services of the machine, handed to the application core and the
// views at construction.
struct AppServices {
    LoginItemService& loginItem;
    UpdateFramework& updateFramework;
    ApplicationWindows& windows;
    BundleInfo& bundle;
    SystemInfo& system;
    Clipboard& clipboard;
    SavePanel& savePanel;
    MailComposer& mail;
    UrlOpener& urlOpener;
    NotificationCenter& applicationCenter; // the application's own notifications
};

} // namespace vespera::platform
