#pragma once

// Messaging through the Objective-C runtime from plain C++: each message is sent through
// objc_msgSend cast to that message's exact function type, and only after the receiver has
// said it responds to it. (Built for the tests on Linux, the same cast goes to the
// implementation GCC's runtime looks up.)

#include <MacSystemDecls.h>

namespace vesp::objc {

inline SEL selector(const char* name)
{
    return sel_registerName(name);
}

template <typename Result, typename... Arguments>
inline Result send(id receiver, const char* name, Arguments... arguments)
{
    using Function = Result (*)(id, SEL, Arguments...);
    const SEL sel = selector(name);
#ifdef __APPLE__
    return reinterpret_cast<Function>(objc_msgSend)(receiver, sel, arguments...);
#else
    return reinterpret_cast<Function>(objc_msg_lookup(receiver, sel))(receiver, sel, arguments...);
#endif
}

inline bool responds(id receiver, const char* name)
{
    if (!receiver)
        return false;
    return send<BOOL, SEL>(receiver, "respondsToSelector:", selector(name));
}

inline bool isKindOf(id object, const char* className)
{
    const id cls = objc_getClass(className);
    if (!object || !cls || !responds(object, "isKindOfClass:"))
        return false;
    return send<BOOL, id>(object, "isKindOfClass:", cls);
}

// Descends from NSObject, so the messages above may be sent to it and its instances.
inline bool isObjectClass(id cls)
{
    const id root = objc_getClass("NSObject");
    if (!cls || !root)
        return false;
    for (Class c = reinterpret_cast<Class>(cls); c; c = class_getSuperclass(c)) {
        if (reinterpret_cast<id>(c) == root)
            return true;
    }
    return false;
}

inline void release(id object)
{
    if (object)
        send<void>(object, "release");
}

inline id retain(id object)
{
    return object ? send<id>(object, "retain") : nullptr;
}

// Objects the framework hands back autoreleased are drained here, whichever thread calls.
class AutoreleasePool {
public:
    AutoreleasePool()
    {
        const id cls = objc_getClass("NSAutoreleasePool");
        if (cls)
            m_pool = send<id>(send<id>(cls, "alloc"), "init");
    }
    ~AutoreleasePool()
    {
        if (m_pool)
            send<void>(m_pool, "drain");
    }
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

private:
    id m_pool = nullptr;
};

// The compiler's block layout for a block that is never copied or freed: the callee's copy
// returns it unchanged, so it may live in memory of our own.
struct BlockDescriptor {
    unsigned long reserved;
    unsigned long size;
    const char* signature;
};
inline constexpr int kBlockIsGlobal = 1 << 28;
inline constexpr int kBlockHasSignature = 1 << 30;

template <typename Invoke, typename Payload> struct GlobalBlock {
    void* isa;
    int flags;
    int reserved;
    Invoke invoke;
    const BlockDescriptor* descriptor;
    Payload payload;
};

template <typename Invoke, typename Payload>
inline GlobalBlock<Invoke, Payload>*
makeGlobalBlock(Invoke invoke, const BlockDescriptor* descriptor, Payload payload)
{
    auto* block =
        static_cast<GlobalBlock<Invoke, Payload>*>(calloc(1, sizeof(GlobalBlock<Invoke, Payload>)));
    if (!block)
        return nullptr;
    block->isa = _NSConcreteGlobalBlock;
    block->flags = kBlockIsGlobal | kBlockHasSignature;
    block->invoke = invoke;
    block->descriptor = descriptor;
    block->payload = payload;
    return block;
}

// Copies a NSString's UTF-8 text: answers the bytes needed with the NUL, 0 when it has none.
inline long copyUtf8(id string, char* buffer, long capacity)
{
    if (!isKindOf(string, "NSString") || !responds(string, "UTF8String"))
        return 0;
    const char* text = send<const char*>(string, "UTF8String");
    if (!text)
        return 0;
    long length = 0;
    while (text[length])
        ++length;
    if (buffer && capacity > 0) {
        const long n = length < capacity - 1 ? length : capacity - 1;
        for (long i = 0; i < n; ++i)
            buffer[i] = text[i];
        buffer[n] = '\0';
    }
    return length + 1;
}

inline void copyText(const char* text, char* buffer, long capacity)
{
    if (!buffer || capacity <= 0)
        return;
    long i = 0;
    for (; text[i] && i < capacity - 1; ++i)
        buffer[i] = text[i];
    buffer[i] = '\0';
}

} // namespace vesp::objc
