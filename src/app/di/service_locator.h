#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeindex>
#include <vector>

// Resolves the process's long-lived objects by type: singletons made while registering, lazy
// singletons made on first resolution, and factories that make a new object each time. Only the
// composition root (start-up, the root widget, the router and the pages it builds) asks it;
// everything below receives what it needs through its constructor. UI thread only.
class ServiceLocator {
public:
    enum class Kind { singleton, lazySingleton, factory };

    ServiceLocator() = default;
    ServiceLocator(const ServiceLocator &) = delete;
    ServiceLocator &operator=(const ServiceLocator &) = delete;
    ~ServiceLocator() { clear(); }

    template <typename T>
    void registerSingleton(std::shared_ptr<T> object) {
        Entry &entry = add<T>(Kind::singleton);
        entry.instance = std::static_pointer_cast<void>(std::move(object));
        m_built.push_back(entry.instance);
    }

    // For objects owned elsewhere (the platform's stores and the window), kept as they are.
    template <typename T>
    void registerLazyReference(std::function<T &()> get) {
        add<T>(Kind::lazySingleton).build = [get = std::move(get)] {
            return std::shared_ptr<void>(static_cast<void *>(&get()), [](void *) {});
        };
    }

    template <typename T>
    void registerLazySingleton(std::function<std::shared_ptr<T>()> build) {
        add<T>(Kind::lazySingleton).build = [build = std::move(build)] {
            return std::static_pointer_cast<void>(build());
        };
    }

    template <typename T>
    void registerFactory(std::function<std::unique_ptr<T>()> build) {
        add<T>(Kind::factory).make = [build = std::move(build)] {
            return static_cast<void *>(build().release());
        };
    }

    // A singleton or lazy singleton; builds a lazy one on first use. Throws when `T` is not
    // registered as one of them, and passes on whatever building throws.
    template <typename T>
    T &get() {
        Entry &entry = find<T>();
        if (entry.kind == Kind::factory) throw std::logic_error("registered as a factory");
        if (!entry.instance) {
            auto instance = entry.build();
            entry.instance = instance;
            m_built.push_back(std::move(instance));
        }
        return *static_cast<T *>(entry.instance.get());
    }

    // A new object from a factory registration; the caller owns it.
    template <typename T>
    std::unique_ptr<T> create() {
        Entry &entry = find<T>();
        if (entry.kind != Kind::factory) throw std::logic_error("not registered as a factory");
        return std::unique_ptr<T>(static_cast<T *>(entry.make()));
    }

    template <typename T>
    bool isRegistered() const {
        return m_entries.contains(std::type_index(typeid(T)));
    }

    // Whether a singleton or lazy singleton exists yet.
    template <typename T>
    bool isBuilt() const {
        auto it = m_entries.find(std::type_index(typeid(T)));
        return it != m_entries.end() && it->second.instance != nullptr;
    }

    template <typename T>
    std::optional<Kind> kindOf() const {
        auto it = m_entries.find(std::type_index(typeid(T)));
        if (it == m_entries.end()) return std::nullopt;
        return it->second.kind;
    }

    // Registered types in the order they were registered.
    const std::vector<std::type_index> &order() const { return m_order; }
    int count() const { return int(m_order.size()); }

    // Drops every registration and destroys the built objects, newest first. Only for the end
    // of the process and for tests.
    void clear() {
        m_entries.clear();
        m_order.clear();
        while (!m_built.empty())
            m_built.pop_back();
    }

private:
    struct Entry {
        Kind kind;
        std::function<std::shared_ptr<void>()> build;
        std::function<void *()> make;
        std::shared_ptr<void> instance;
    };

    template <typename T>
    Entry &add(Kind kind) {
        const std::type_index key(typeid(T));
        if (m_entries.contains(key)) throw std::logic_error("registered twice");
        m_order.push_back(key);
        return m_entries.emplace(key, Entry{kind, {}, {}, {}}).first->second;
    }

    template <typename T>
    Entry &find() {
        auto it = m_entries.find(std::type_index(typeid(T)));
        if (it == m_entries.end()) throw std::logic_error(std::string("not registered: ") + typeid(T).name());
        return it->second;
    }

    std::map<std::type_index, Entry> m_entries;
    std::vector<std::type_index> m_order;
    // Built objects in the order they were made, so that they go in reverse.
    std::vector<std::shared_ptr<void>> m_built;
};

// The one locator of the process.
ServiceLocator &serviceLocator();
inline ServiceLocator &sl = serviceLocator();
