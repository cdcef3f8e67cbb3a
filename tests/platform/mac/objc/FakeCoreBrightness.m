// A fake of the private brightness framework for GCC's runtime, loaded with dlopen by the
// bridge like the real one. Its classes register with the runtime when it is loaded.

#include "FakeFoundation.h"
#include "FakeRuntimeControl.h"

@interface KeyboardBrightnessClient : NSObject
@end

@implementation KeyboardBrightnessClient
- (id)copyKeyboardBacklightIDs
{
    fake_record_message("copyKeyboardBacklightIDs");
    return fake_copy_identifiers();
}
- (BOOL)setBrightness:(float)brightness
            fadeSpeed:(long long)speed
               commit:(BOOL)commit
          forKeyboard:(unsigned long long)keyboard
{
    fake_record_message("setBrightness:fadeSpeed:commit:forKeyboard:");
    return brightness == 0.5f && speed == 300 && commit && keyboard == 7;
}
- (float)brightnessForKeyboard:(unsigned long long)keyboard
{
    fake_record_message("brightnessForKeyboard:");
    return keyboard == 7 ? 0.5f : -1.0f;
}
- (void)suspendIdleDimming:(BOOL)suspend forKeyboard:(unsigned long long)keyboard
{
    fake_record_message(suspend && keyboard == 7 ? "suspendIdleDimming:forKeyboard:"
                                                 : "suspendIdleDimming:forKeyboard:(wrong)");
}
- (double)idleDimTimeForKeyboard:(unsigned long long)keyboard
{
    fake_record_message("idleDimTimeForKeyboard:");
    return keyboard == 7 ? 45.5 : -1;
}
- (void)registerNotificationForKeys:(id)keys keyboardID:(unsigned long long)keyboard block:(void*)block
{
    (void)keys;
    (void)keyboard;
    fake_record_message("registerNotificationForKeys:keyboardID:block:");
    fake_keep_block(block);
}
@end

// A client that knows only the plain set.
@interface PlainBrightnessClient : NSObject
@end
@implementation PlainBrightnessClient
- (id)copyKeyboardBacklightIDs
{
    fake_record_message("copyKeyboardBacklightIDs");
    return fake_copy_identifiers();
}
- (void)setBrightness:(float)brightness forKeyboard:(unsigned long long)keyboard
{
    (void)brightness;
    (void)keyboard;
    fake_record_message("setBrightness:forKeyboard:");
}
@end

// A class whose initialiser refuses.
@interface RefusingClient : NSObject
@end
@implementation RefusingClient
- (id)init
{
    [self release];
    return nil;
}
@end
