// The onboarding window: both pages, the page change, all steps shown, the window with its
// shadow, and both pages with the generic texts of a system without a name (Linux).
#include "Shots.h"
#include "engine/mac/MacMachineParts.h"
#include "platform/qt/LinuxSystemInfo.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/onboarding/HowItWorksPage.h"
#include "ui/onboarding/LinkButton.h"
#include "ui/onboarding/PrimaryButton.h"
#include "ui/onboarding/SplashSwitch.h"
#include "ui/onboarding/SplashView.h"
#include "ui/onboarding/SplashWindow.h"
#include "ui/onboarding/WelcomePage.h"

#include <QCoreApplication>
#include <QPainter>
#include <vector>

namespace vespera {

namespace {

// A desktop to show the translucent window against: a soft diagonal wash with a few
// bright shapes, so both the backdrop's see-through and the shadow are visible.
QImage desktop(QSize size, qreal ratio)
{
    QImage img(size * ratio, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    QPainter p(&img);
    QLinearGradient wash(0, 0, size.width(), size.height());
    wash.setColorAt(0, QColor(0x3A, 0x4A, 0x7A));
    wash.setColorAt(1, QColor(0xC0, 0x70, 0x50));
    p.fillRect(img.rect(), wash);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF0, 0xE0, 0x90));
    p.drawEllipse(QPointF(size.width() * 0.2, size.height() * 0.3), 90, 90);
    p.setBrush(QColor(0x60, 0xC0, 0xE0));
    p.drawRect(QRectF(size.width() * 0.6, size.height() * 0.55, 260, 160));
    return img;
}

// The image centred on a desktop of `size` points, at the image's pixel ratio.
QImage onDesktop(const QImage& image, QSize size)
{
    const qreal ratio = image.devicePixelRatio();
    QImage out = desktop(size, ratio);
    QPainter p(&out);
    p.drawImage(QPointF((size.width() - image.width() / ratio) / 2,
                        (size.height() - image.height() / ratio) / 2),
                image);
    return out;
}

struct Moment {
    double secondsAfterAppearing;
    bool secondPage;
    double secondsAfterContinue;
    bool genericSystem = false;
};

// The view on a desktop, `m` into the onboarding.
QImage view(const Moment& m, qreal ratio)
{
    sim::SimulatedMac mac;
    MacMachineParts parts(mac.macApis(), mac.scheduler(), mac.scheduler(), mac.userDefaults());
    const platform::AppServices s = mac.appServices();
    platform::LinuxSystemInfo linuxSystem;
    const platform::AppServices services =
        m.genericSystem
            ? platform::AppServices{s.loginItem, s.updateFramework,  s.windows,   s.bundle,
                                    linuxSystem, s.clipboard,        s.savePanel, s.mail,
                                    s.urlOpener, s.applicationCenter}
            : s;
    SplashView splash(parts.platform(), services, {}, nullptr);
    splash.setAttribute(Qt::WA_DontShowOnScreen);
    splash.show();
    mac.advance(m.secondsAfterAppearing);
    if (m.secondPage) {
        splash.showNextPage();
        mac.advance(m.secondsAfterContinue);
    }
    const QImage img = shots::grab(splash, ratio);
    splash.hide();
    return onDesktop(img, QSize(560, 680));
}

const shots::Registration kViews[] = {
    {"onboarding-generic-welcome",
     [] {
         return view({1.0, false, 0, true}, 1);
     }},
    {"onboarding-generic-how-it-works",
     [] {
         return view({1.0, true, 1.3, true}, 1);
     }},
    {"onboarding-welcome",
     [] {
         return view({1.0, false, 0}, 1);
     }},
    {"onboarding-welcome@2x",
     [] {
         return view({1.0, false, 0}, 2);
     }},
    {"onboarding-welcome-fading-in",
     [] {
         return view({0.25, false, 0}, 1);
     }},
    {"onboarding-page-change",
     [] {
         return view({1.0, true, 0.2}, 1);
     }},
    {"onboarding-how-it-works",
     [] {
         return view({1.0, true, 0.4}, 1);
     }},
    {"onboarding-how-it-works-all-steps",
     [] {
         return view({1.0, true, 1.3}, 1);
     }},
    {"onboarding-how-it-works-all-steps@2x",
     [] {
         return view({1.0, true, 1.3}, 2);
     }},
};

// The switches turned the other way from their first state.
const shots::Registration kSwitches{
    "onboarding-switches-toggled", [] {
        sim::SimulatedMac mac;
        MacMachineParts parts(mac.macApis(), mac.scheduler(), mac.scheduler(), mac.userDefaults());
        SplashView splash(parts.platform(), mac.appServices(), {}, nullptr);
        splash.setAttribute(Qt::WA_DontShowOnScreen);
        splash.show();
        splash.showNextPage();
        mac.advance(1.3);
        splash.howItWorksPage()->toggleLaunchAtLogin();
        splash.howItWorksPage()->toggleInstallUpdatesAutomatically();
        mac.advance(0.1); // half-way through the knob's slide
        const QImage half = shots::grab(splash, 2);
        mac.advance(0.2);
        const QImage done = shots::grab(splash, 2);
        splash.hide();
        return shots::row({half, done}, 16, QColor(0x40, 0x40, 0x48));
    }};

// The whole window on a desktop: with a compositor, translucent with its shadow; without
// one, just the view on an opaque backdrop.
QImage wholeWindow(bool composited)
{
    sim::SimulatedMac mac;
    MacMachineParts parts(mac.macApis(), mac.scheduler(), mac.scheduler(), mac.userDefaults());
    SplashWindow window(parts.platform(), mac.appServices(), {}, nullptr, nullptr, composited);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    mac.advance(1.0);
    const QImage img = shots::grab(window, 1);
    window.hide();
    return onDesktop(img, QSize(720, 800));
}

const shots::Registration kWindow{"onboarding-window", [] { return wholeWindow(true); }};
const shots::Registration kWindowWithoutCompositor{"onboarding-window-no-compositor",
                                                   [] { return wholeWindow(false); }};

// Each kind of control with the keyboard focus on it, cut out of the page at 2×: the
// first page's Continue, then the second page's link, a switch and Get Started.
const shots::Registration kFocusRings{
    "onboarding-focus-rings", [] {
        constexpr qreal ratio = 2;
        sim::SimulatedMac mac;
        MacMachineParts parts(mac.macApis(), mac.scheduler(), mac.scheduler(), mac.userDefaults());
        SplashWindow window(parts.platform(), mac.appServices(), {}, nullptr, nullptr, true);
        window.present();
        for (int i = 0; i < 100 && !window.isActiveWindow(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        mac.advance(1.0);
        SplashView& splash = window.view();
        std::vector<QImage> crops;
        const auto cut = [&](QWidget& control) {
            control.setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            const QImage page = shots::grab(splash, ratio);
            QRect area(control.mapTo(&splash, QPoint(0, 0)), control.size());
            area = area.adjusted(-12, -10, 12, 10).intersected(splash.rect());
            crops.push_back(page.copy(QRect(area.topLeft() * ratio, area.size() * ratio)));
        };
        cut(splash.welcomePage()->continueButton());
        splash.showNextPage();
        mac.advance(1.5);
        HowItWorksPage& page = *splash.howItWorksPage();
        cut(page.learnMore());
        cut(page.updatesSwitch());
        cut(page.getStartedButton());
        window.hide();
        return shots::column(crops, 12, QColor(0x40, 0x40, 0x48));
    }};

} // namespace

} // namespace vespera
