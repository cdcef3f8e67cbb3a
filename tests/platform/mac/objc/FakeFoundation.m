// A small fake of the Foundation and AppKit objects the bridge talks to, for GCC's runtime:
// enough to run the bridge's own code on Linux. Reference counts are real, so a leak or an
// extra release shows in fake_live_objects().

#include "FakeFoundation.h"
#include "FakeRuntimeControl.h"

#include <objc/message.h>
#include <objc/runtime.h>
#include <stdlib.h>
#include <string.h>

static int liveObjects;
static char sentMessages[4096];

void fake_record_message(const char* name)
{
    strncat(sentMessages, name, sizeof sentMessages - strlen(sentMessages) - 2);
    strcat(sentMessages, ";");
}

const char* fake_sent_messages(void)
{
    return sentMessages;
}

void fake_clear_sent_messages(void)
{
    sentMessages[0] = '\0';
}

int fake_live_objects(void)
{
    return liveObjects;
}


@interface NSAutoreleasePool : NSObject
+ (void)addObject:(id)object;
- (void)drain;
@end

// Objects autoreleased while no pool is open are a fault of the caller: they leak here and
// show in the live count.
enum { poolCapacity = 256 };
static id pooled[poolCapacity];
static int pooledCount;
static int poolsOpen;

@implementation NSObject
+ (id)alloc
{
    NSObject* object = class_createInstance(self, 0);
    object->references = 1;
    ++liveObjects;
    return object;
}
+ (BOOL)respondsToSelector:(SEL)selector
{
    return class_respondsToSelector(object_getClass(self), selector);
}
- (id)init
{
    return self;
}
- (id)retain
{
    ++references;
    return self;
}
- (void)release
{
    if (immortal)
        return;
    if (--references == 0)
        [self dealloc];
}
- (id)autorelease
{
    [NSAutoreleasePool addObject:self];
    return self;
}
- (void)dealloc
{
    --liveObjects;
    object_dispose(self);
}
- (BOOL)respondsToSelector:(SEL)selector
{
    return class_respondsToSelector(object_getClass(self), selector);
}
- (BOOL)isKindOfClass:(Class)cls
{
    for (Class c = object_getClass(self); c; c = class_getSuperclass(c)) {
        if (c == cls)
            return YES;
    }
    return NO;
}
- (id)performSelector:(SEL)selector
{
    return ((id(*)(id, SEL))objc_msg_lookup(self, selector))(self, selector);
}
- (id)makeImmortal
{
    if (!immortal)
        --liveObjects;
    immortal = YES;
    return self;
}
@end

@implementation NSAutoreleasePool
+ (void)addObject:(id)object
{
    if (poolsOpen > 0 && pooledCount < poolCapacity)
        pooled[pooledCount++] = object;
}
- (id)init
{
    ++poolsOpen;
    return self;
}
- (void)drain
{
    // One level of pools is all the bridge opens at a time.
    while (pooledCount > 0)
        [pooled[--pooledCount] release];
    --poolsOpen;
    [self release];
}
@end

// A second root class: found by name, but no NSObject.
__attribute__((objc_root_class))
@interface OtherRoot {
    Class isa;
}
@end
@implementation OtherRoot
@end


@implementation NSString
+ (id)stringWithUTF8String:(const char*)utf8
{
    return [[[self alloc] initWithUTF8String:utf8] autorelease];
}
- (id)initWithUTF8String:(const char*)utf8
{
    text = strdup(utf8);
    return self;
}
- (const char*)UTF8String
{
    return text;
}
- (void)dealloc
{
    free(text);
    [super dealloc];
}
@end


@implementation NSNumber
+ (id)numberWithDouble:(double)value
{
    return [[[self alloc] initWithDouble:value] autorelease];
}
- (id)initWithDouble:(double)value
{
    number = value;
    return self;
}
- (double)doubleValue
{
    return number;
}
- (unsigned long long)unsignedLongLongValue
{
    return (unsigned long long)number;
}
@end


@implementation NSArray
+ (id)arrayWithObjects:(const id*)objects count:(unsigned long)n
{
    return [[[self alloc] initWithObjects:objects count:n] autorelease];
}
- (id)initWithObjects:(const id*)objects count:(unsigned long)n
{
    items = calloc(n ? n : 1, sizeof(id));
    count = n;
    for (unsigned long i = 0; i < n; ++i)
        items[i] = [objects[i] retain];
    return self;
}
- (unsigned long)count
{
    return count;
}
- (id)objectAtIndex:(unsigned long)index
{
    return index < count ? items[index] : nil;
}
- (void)dealloc
{
    for (unsigned long i = 0; i < count; ++i)
        [items[i] release];
    free(items);
    [super dealloc];
}
@end

// ---- Core Foundation's part: a CFString is a NSString.
const void* kCFAllocatorDefault = 0;

const void* CFStringCreateWithCString(const void* allocator, const char* text, unsigned encoding)
{
    (void)allocator;
    (void)encoding;
    return [[NSString alloc] initWithUTF8String:text];
}

void CFRelease(const void* object)
{
    [(id)object release];
}

void* _NSConcreteGlobalBlock[32];

// ---- The brightness framework's state, kept here for the tests to reach
struct PropertyBlock {
    void* isa;
    int flags;
    int reserved;
    void (*invoke)(void*, id, id);
};

static int identifiers = FakeIdentifiersTwoNumbers;
// The framework keeps its registrations for the life of the process.
enum { blockCapacity = 16 };
static struct PropertyBlock* blocks[blockCapacity];
static int blockCount;

void fake_set_identifiers(int which)
{
    identifiers = which;
}

int fake_registered_blocks(void)
{
    return blockCount;
}

void fake_fire_property_change(const char* name, int hasValue, int valueIsNumber, double value)
{
    id nameObject = name ? [[NSString alloc] initWithUTF8String:name] : nil;
    id valueObject = nil;
    if (hasValue && valueIsNumber) {
        valueObject = [[NSNumber alloc] initWithDouble:value];
    } else if (hasValue) {
        valueObject = [[NSString alloc] initWithUTF8String:"not a number"];
    }
    for (int i = 0; i < blockCount; ++i)
        blocks[i]->invoke(blocks[i], nameObject, valueObject);
    [nameObject release];
    [valueObject release];
}

id fake_copy_identifiers(void)
{
    switch (identifiers) {
    case FakeIdentifiersString:
        return [[NSString alloc] initWithUTF8String:"7"];
    case FakeIdentifiersTwoNumbers: {
        id items[2] = {[NSNumber numberWithDouble:7], [NSNumber numberWithDouble:9]};
        return [[NSArray alloc] initWithObjects:items count:2];
    }
    case FakeIdentifiersStringFirst: {
        id items[2] = {[NSString stringWithUTF8String:"seven"], [NSNumber numberWithDouble:9]};
        return [[NSArray alloc] initWithObjects:items count:2];
    }
    default:
        return nil;
    }
}

void fake_keep_block(void* block)
{
    if (blockCount < blockCapacity)
        blocks[blockCount++] = block;
}

// ---- Notification centres
struct BlockLiteral {
    void* isa;
    int flags;
    int reserved;
    void (*invoke)(void*, id);
};

@interface NSOperationQueue : NSObject
+ (id)mainQueue;
@end
static id mainQueue;
@implementation NSOperationQueue
+ (id)mainQueue
{
    if (!mainQueue)
        mainQueue = [[[self alloc] init] makeImmortal];
    return mainQueue;
}
@end

@interface Observer : NSObject {
@public
    id name;
    struct BlockLiteral* block;
}
@end
@implementation Observer
- (void)dealloc
{
    [name release];
    [super dealloc];
}
@end

enum { observerCapacity = 32 };

@interface NSNotificationCenter : NSObject {
    Observer* observers[observerCapacity];
}
+ (id)defaultCenter;
- (id)addObserverForName:(id)name object:(id)object queue:(id)queue usingBlock:(void*)block;
- (void)removeObserver:(id)observer;
- (void)post:(const char*)name;
- (int)observerCount;
@end

static id centers[2];

@implementation NSNotificationCenter
+ (id)defaultCenter
{
    if (!centers[1])
        centers[1] = [[[self alloc] init] makeImmortal];
    return centers[1];
}
- (id)addObserverForName:(id)name object:(id)object queue:(id)queue usingBlock:(void*)block
{
    (void)object;
    if (queue != [NSOperationQueue mainQueue])
        return nil;
    for (int i = 0; i < observerCapacity; ++i) {
        if (!observers[i]) {
            Observer* o = [[Observer alloc] init];
            o->name = [name retain];
            o->block = block;
            observers[i] = o;
            // The centre keeps the observer; the caller gets it autoreleased.
            return [[o retain] autorelease];
        }
    }
    return nil;
}
- (void)removeObserver:(id)observer
{
    for (int i = 0; i < observerCapacity; ++i) {
        if (observers[i] == observer) {
            [observers[i] release];
            observers[i] = nil;
        }
    }
}
- (void)post:(const char*)name
{
    for (int i = 0; i < observerCapacity; ++i) {
        Observer* o = observers[i];
        if (o && strcmp([o->name UTF8String], name) == 0)
            o->block->invoke(o->block, nil);
    }
}
- (int)observerCount
{
    int n = 0;
    for (int i = 0; i < observerCapacity; ++i)
        n += observers[i] != nil;
    return n;
}
@end

@interface NSWorkspace : NSObject
+ (id)sharedWorkspace;
- (id)notificationCenter;
@end
static id workspace;
@implementation NSWorkspace
+ (id)sharedWorkspace
{
    if (!workspace)
        workspace = [[[self alloc] init] makeImmortal];
    return workspace;
}
- (id)notificationCenter
{
    if (!centers[0])
        centers[0] = [[[NSNotificationCenter alloc] init] makeImmortal];
    return centers[0];
}
@end

static NSNotificationCenter* centerNumbered(int center)
{
    return center == 0 ? [[NSWorkspace sharedWorkspace] notificationCenter]
                       : [NSNotificationCenter defaultCenter];
}

void fake_post_notification(int center, const char* name)
{
    [centerNumbered(center) post:name];
}

int fake_observers(int center)
{
    return [centerNumbered(center) observerCount];
}

// AppKit's constant names; their values differ from the names, as nothing promises them.
id NSWorkspaceWillSleepNotification;
id NSWorkspaceDidWakeNotification;
id NSWorkspaceScreensDidSleepNotification;
id NSWorkspaceScreensDidWakeNotification;
id NSApplicationDidBecomeActiveNotification;

// Made on first use, once the runtime has loaded the classes (a library constructor may run
// before it has).
void fake_foundation_start(void)
{
    if (NSWorkspaceWillSleepNotification)
        return;
    NSWorkspaceWillSleepNotification = [[[NSString alloc] initWithUTF8String:"will-sleep"] makeImmortal];
    NSWorkspaceDidWakeNotification = [[[NSString alloc] initWithUTF8String:"did-wake"] makeImmortal];
    NSWorkspaceScreensDidSleepNotification =
        [[[NSString alloc] initWithUTF8String:"screens-did-sleep"] makeImmortal];
    NSWorkspaceScreensDidWakeNotification =
        [[[NSString alloc] initWithUTF8String:"screens-did-wake"] makeImmortal];
    NSApplicationDidBecomeActiveNotification =
        [[[NSString alloc] initWithUTF8String:"did-become-active"] makeImmortal];
}

// ---- The login item
static long loginStatus;
static BOOL loginSucceeds = YES;
static char loginReason[256];
static BOOL loginServiceRemoved;

void fake_set_login_item(long status, int succeeds, const char* reason)
{
    loginStatus = status;
    loginSucceeds = succeeds != 0;
    loginReason[0] = '\0';
    if (reason)
        strncat(loginReason, reason, sizeof loginReason - 1);
}

void fake_remove_login_service(int removed)
{
    loginServiceRemoved = removed != 0;
}

@interface NSError : NSObject {
    id reason;
}
- (id)initWithReason:(const char*)text;
- (id)localizedDescription;
@end
@implementation NSError
- (id)initWithReason:(const char*)text
{
    reason = text[0] ? [[NSString alloc] initWithUTF8String:text] : nil;
    return self;
}
- (id)localizedDescription
{
    return reason;
}
- (void)dealloc
{
    [reason release];
    [super dealloc];
}
@end

@interface SMAppService : NSObject
+ (id)mainAppService;
- (long)status;
- (BOOL)registerAndReturnError:(id*)error;
- (BOOL)unregisterAndReturnError:(id*)error;
@end
static id loginService;
@implementation SMAppService
+ (id)mainAppService
{
    if (loginServiceRemoved)
        return nil;
    if (!loginService)
        loginService = [[[self alloc] init] makeImmortal];
    return loginService;
}
- (long)status
{
    return loginStatus;
}
- (BOOL)answer:(id*)error
{
    if (loginSucceeds)
        return YES;
    if (error)
        *error = [[[NSError alloc] initWithReason:loginReason] autorelease];
    return NO;
}
- (BOOL)registerAndReturnError:(id*)error
{
    return [self answer:error];
}
- (BOOL)unregisterAndReturnError:(id*)error
{
    return [self answer:error];
}
@end
