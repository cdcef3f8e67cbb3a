#pragma once

// What the fake Foundation and the fake brightness framework let a test set and see.
// Plain C: the fakes are Objective-C built for GCC's runtime, the tests C++.

#ifdef __cplusplus
extern "C" {
#endif

// Makes the framework constants; call before the first test.
void fake_foundation_start(void);

// Objects of the fake classes alive now (singletons and constants excluded).
int fake_live_objects(void);

// The messages the fake brightness clients received, in order, each followed by ';'.
const char* fake_sent_messages(void);
void fake_clear_sent_messages(void);

// What "copyKeyboardBacklightIDs" answers.
enum FakeIdentifiers {
    FakeIdentifiersNil = 0,
    FakeIdentifiersString = 1,      // an object that is not an array
    FakeIdentifiersTwoNumbers = 2,  // (7, 9)
    FakeIdentifiersStringFirst = 3, // ("seven", 9)
};
void fake_set_identifiers(int which);

// Calls every block registered with "registerNotificationForKeys:keyboardID:block:" with
// (name, value); a null name or a negative hasValue passes nil; valueIsNumber false passes a
// string.
void fake_fire_property_change(const char* name, int hasValue, int valueIsNumber, double value);
int fake_registered_blocks(void);

// Notification centres: 0 the workspace's, 1 the default one.
void fake_post_notification(int center, const char* name);
int fake_observers(int center);

// The login item.
void fake_set_login_item(long status, int succeeds, const char* reason);
void fake_remove_login_service(int removed);

#ifdef __cplusplus
}
#endif
