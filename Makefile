# Shortcuts for ./vespera.sh, which does the set-up itself and needs nothing but bash.
.PHONY: run test build bench screenshots format

run test build bench screenshots:
	@./vespera.sh $@

format:
	@find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i
