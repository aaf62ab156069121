// Keeps the framework library non-empty until its first unit lands.
namespace quendril { int frameworkPlaceholder = 0; }
