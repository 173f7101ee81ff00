// What an engine event carries. Its owner is in its type:
// - a block: a heap object shared by every holder (the handler entry or timed
//   action that posts it and each event that carries it). A receiver keeps it
//   by taking it; it is freed when the last holder lets go, so one block
//   posted many times is freed exactly once, and a block nobody keeps never
//   leaks;
// - a number (such as a resource id): never freed;
// - a reference to an engine object (an entity, a control record, a core
//   object): never freed by the event, which only names the object.
#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <utility>

class EventData {
public:
    enum class Kind { None, Block, Number, Reference };

    EventData() = default;

    template <typename T> static EventData FromBlock(std::shared_ptr<T> block)
    {
        EventData data;
        if (block) {
            data.m_kind = Kind::Block;
            data.m_type = &typeid(T);
            data.m_block = std::move(block);
        }
        return data;
    }
    template <typename T, typename... Args> static EventData MakeBlock(Args&&... args)
    {
        return FromBlock(std::make_shared<T>(std::forward<Args>(args)...));
    }
    static EventData FromNumber(std::intptr_t number)
    {
        EventData data;
        data.m_kind = Kind::Number;
        data.m_number = number;
        return data;
    }
    template <typename T> static EventData FromReference(T* object)
    {
        EventData data;
        if (object != nullptr) {
            data.m_kind = Kind::Reference;
            data.m_type = &typeid(T);
            data.m_object = object;
        }
        return data;
    }

    Kind GetKind() const { return m_kind; }
    bool IsNone() const { return m_kind == Kind::None; }
    bool IsBlock() const { return m_kind == Kind::Block; }

    // The block as a T, or null when the data is no block of exactly that type.
    template <typename T> T* Block() const
    {
        return m_kind == Kind::Block && *m_type == typeid(T) ? static_cast<T*>(m_block.get()) : nullptr;
    }
    // The block handed over to the receiver that keeps it; the data becomes
    // none. Null (and the data unchanged) when it is no block of that type.
    template <typename T> std::shared_ptr<T> TakeBlock()
    {
        if (Block<T>() == nullptr)
            return nullptr;
        std::shared_ptr<T> block = std::static_pointer_cast<T>(std::move(m_block));
        Reset();
        return block;
    }
    // The number; 0 when the data is no number.
    std::intptr_t Number() const { return m_kind == Kind::Number ? m_number : 0; }
    // The object referred to, or null when the data is no reference to exactly a T.
    template <typename T> T* Reference() const
    {
        return m_kind == Kind::Reference && *m_type == typeid(T) ? static_cast<T*>(m_object) : nullptr;
    }

    // This hold lets go: a block is freed when no other holder keeps it.
    void Reset() { *this = EventData(); }
    // How many holders share the block (0 for any other data).
    long BlockHolders() const { return m_kind == Kind::Block ? m_block.use_count() : 0; }
    // The block or the object the data stands for; null for a number or none.
    const void* Address() const
    {
        return m_kind == Kind::Block ? m_block.get() : m_kind == Kind::Reference ? m_object : nullptr;
    }

private:
    Kind m_kind = Kind::None;
    const std::type_info* m_type = nullptr;
    std::shared_ptr<void> m_block;
    void* m_object = nullptr;
    std::intptr_t m_number = 0;
};
