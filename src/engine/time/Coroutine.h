#pragma once
// The coroutine types under one name: the browser build's C++ library (emscripten 3.1) still has them
// only in <experimental/coroutine>, every other one in <coroutine>.

#if __has_include(<coroutine>)
#include <coroutine>
namespace holdout::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace holdout::co
#else
#include <experimental/coroutine>
namespace holdout::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace holdout::co
#endif
