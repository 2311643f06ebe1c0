# The release's date, for packages that come out the same from the same source: seconds since
# 1970 (UTC) and the dates of CHANGELOG.md's releases. Included by the scripts cpack runs.

# Days from 1970-01-01 to a date of the Gregorian calendar (a year from 1970 on).
function(suite_days_since_1970 year month day out)
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  # Years of 400 are 146097 days; within one, March 1st starts each year, so February's leap
  # day comes last.
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

# A date "YYYY-MM-DD" as the seconds of its midnight (UTC) since 1970; empty for anything else.
function(suite_date_epoch date out)
  set(epoch "")
  if(date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    set(year ${CMAKE_MATCH_1})
    set(month ${CMAKE_MATCH_2})
    set(day ${CMAKE_MATCH_3})
    if(year GREATER_EQUAL 1970 AND month GREATER_EQUAL 1 AND month LESS_EQUAL 12 AND day GREATER_EQUAL 1
       AND day LESS_EQUAL 31)
      suite_days_since_1970(${year} ${month} ${day} days)
      math(EXPR epoch "${days} * 86400")
    endif()
  endif()
  set(${out} "${epoch}" PARENT_SCOPE)
endfunction()

# A date "YYYY-MM-DD" as an RFC 5322 date at midnight UTC: "Fri, 01 Jan 2027 00:00:00 +0000".
function(suite_date_rfc5322 date out)
  suite_date_epoch("${date}" epoch)
  if(epoch STREQUAL "")
    message(FATAL_ERROR "not a date of the form YYYY-MM-DD: '${date}'")
  endif()
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ "${date}")
  set(year ${CMAKE_MATCH_1})
  set(month ${CMAKE_MATCH_2})
  set(day ${CMAKE_MATCH_3})
  # 1970-01-01 was a Thursday.
  math(EXPR weekday "(${epoch} / 86400 + 4) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  math(EXPR month_index "${month} - 1")
  list(GET months ${month_index} month_name)
  set(${out} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# The date of the newest release in a CHANGELOG.md text ("## [1.0.0] - 2027-01-01"); empty when
# it has none.
function(suite_newest_release_date changelog out)
  string(REGEX MATCH "\n## \\[[^]\n]+\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])" _ "\n${changelog}")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# SOURCE_DATE_EPOCH as it is set, or else the date of the commit checked out in the source tree,
# or else (a source tree without its history) the midnight of CHANGELOG.md's newest release.
function(suite_release_epoch source_dir out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${out} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  find_program(suite_git git)
  if(suite_git)
    execute_process(COMMAND ${suite_git} -C ${source_dir} log -1 --format=%ct
                    RESULT_VARIABLE status OUTPUT_VARIABLE commit_time ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(${out} ${commit_time} PARENT_SCOPE)
      return()
    endif()
  endif()
  file(READ ${source_dir}/CHANGELOG.md changelog)
  suite_newest_release_date("${changelog}" date)
  suite_date_epoch("${date}" epoch)
  set(${out} "${epoch}" PARENT_SCOPE)
endfunction()
