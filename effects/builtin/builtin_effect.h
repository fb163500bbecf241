#pragma once
// The built-in effects take the shape every effect class shares (effects/shell/): a
// built-in effect class T derives from BuiltinEffect<T>, declares its members with
// BUILTIN_EFFECT_MEMBERS(T) and is made as CBuiltinEffectWrapper<T>, the type the effect
// factory creates. The shell's helpers are reached as builtin::.

#include "effects/shell/effect_shell.h"

using BuiltinParam = EffectParam;
using BuiltinTables = EffectTables;

// Block grids, blurs of even sizes and drawn outlines fall on the picture's rows: the
// built-in effects see every GPU source top-down, whatever its orientation.
template <class T>
class BuiltinEffect : public EffectShell<T> {
 protected:
  BuiltinEffect() = default;
  ~BuiltinEffect() = default;
  bool RendersTopDown() const override { return true; }
};
template <class T>
using CBuiltinEffectWrapper = EffectObject<T>;

#define BUILTIN_EFFECT_MEMBERS(Name) EFFECT_SHELL_MEMBERS(Name)

namespace builtin {
using namespace effect_shell;
}  // namespace builtin
