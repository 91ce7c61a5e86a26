#pragma once

#include "TolvaneClasses.h"
#include "TolvaneMaps.h"

#include <cstdint>
#include <string_view>

// The process-wide register of classes by name, so that an object can be created from a class name alone.
// Created on first use through ClassRegistry(), with the library's collections and value objects already
// registered; a second instance raises ETolvaneSingletonError.
class TTolvaneClassRegistry : private TTolvaneSingleInstance<TTolvaneClassRegistry> {
public:
    static constexpr std::string_view StaticClassName = "TTolvaneClassRegistry";

    TTolvaneClassRegistry();

    // Adds the class unless a class of that name is registered already. The registry keeps the reference, so it
    // must live as long as the process (TolvaneClassOf gives such references).
    void Register(const TTolvaneClass& reference);
    // The class registered under exactly this name, or none.
    const TTolvaneClass* FindClass(std::string_view name) const;
    std::int32_t Count() const { return FClasses.Count(); }

private:
    TTolvaneHashMap FClasses; // TTolvaneString names to entries holding the class, both owned
};

// The one class registry of the process, created on first use and freed at program end.
TTolvaneClassRegistry& ClassRegistry();
