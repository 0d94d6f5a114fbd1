# shellcheck shell=bash
# Stages of a test script, to be sourced: each runs whatever the one before it did, so one
# failure never hides the findings of the rest, and the end names every stage that failed.
#
#   stage NAME COMMAND...   runs COMMAND, announcing it and its outcome under NAME; exit code
#                           77 means COMMAND could not run here and said why (skipped)
#   stages_end              prints the summary; exits 1 if any stage failed

failed_stages=()
skipped_stages=()

stage() {
    local name=$1
    shift
    echo "==== stage: $name"
    local status=0
    "$@" || status=$?
    if [ "$status" -eq 0 ]; then
        echo "==== stage passed: $name"
    elif [ "$status" -eq 77 ]; then
        echo "==== stage skipped: $name"
        skipped_stages+=("$name")
    else
        echo "==== stage FAILED: $name (exit code $status)"
        failed_stages+=("$name")
    fi
}

stages_end() {
    [ ${#skipped_stages[@]} -eq 0 ] || echo "==== skipped stages: ${skipped_stages[*]}"
    if [ ${#failed_stages[@]} -eq 0 ]; then
        echo "==== every stage passed"
        return 0
    fi
    echo "==== FAILED stages: ${failed_stages[*]}"
    exit 1
}
