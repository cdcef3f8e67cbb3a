// The fake Foundation's classes as both fakes see them: a subclass needs its superclass's
// exact instance layout.
#pragma once

#include <objc/runtime.h>

__attribute__((objc_root_class))
@interface NSObject {
    Class isa;
    int references;
    BOOL immortal;
}
+ (id)alloc;
+ (BOOL)respondsToSelector:(SEL)selector;
- (id)init;
- (id)retain;
- (void)release;
- (id)autorelease;
- (void)dealloc;
- (BOOL)respondsToSelector:(SEL)selector;
- (BOOL)isKindOfClass:(Class)cls;
- (id)performSelector:(SEL)selector;
- (id)makeImmortal;
@end

@interface NSString : NSObject {
    char* text;
}
+ (id)stringWithUTF8String:(const char*)utf8;
- (id)initWithUTF8String:(const char*)utf8;
- (const char*)UTF8String;
@end

@interface NSNumber : NSObject {
    double number;
}
+ (id)numberWithDouble:(double)value;
- (id)initWithDouble:(double)value;
- (double)doubleValue;
- (unsigned long long)unsignedLongLongValue;
@end

@interface NSArray : NSObject {
    id* items;
    unsigned long count;
}
+ (id)arrayWithObjects:(const id*)objects count:(unsigned long)n;
- (id)initWithObjects:(const id*)objects count:(unsigned long)n;
- (unsigned long)count;
- (id)objectAtIndex:(unsigned long)index;
@end

// The brightness framework's side: one message a fake client received, its identifier
// answer (owned by the caller), and a registration it keeps.
void fake_record_message(const char* name);
id fake_copy_identifiers(void);
void fake_keep_block(void* block);
