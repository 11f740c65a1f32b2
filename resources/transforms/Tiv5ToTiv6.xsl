<?xml version="1.0" encoding="utf-8"?>
<!--
  Version 5 to version 6 of the document XML.

  Version 5 kept an object's lists in elements named by the property
  (<slides>, <groups>, <arrangements>, <groupIDs>, <timeCues>, <mediaTracks>,
  <highlightTimes>, <displayElements>, <cues>); version 6 writes them as
  <array tsXMLIvarName="property">. Version 5 also wrote the document
  transition as a bare <TSTransition> child of the root; version 6 names its
  property ("transitionObject"). Everything else, the stored versionNumber
  included, is copied unchanged.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="utf-8" indent="no"/>

  <xsl:template match="@*|node()">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="*[not(@tsXMLIvarName) and not(@tsXMLClassName)]
                        [local-name() = 'slides' or local-name() = 'groups' or local-name() = 'arrangements'
                         or local-name() = 'groupIDs' or local-name() = 'timeCues' or local-name() = 'mediaTracks'
                         or local-name() = 'highlightTimes' or local-name() = 'displayElements' or local-name() = 'cues']">
    <array>
      <xsl:apply-templates select="@*"/>
      <xsl:attribute name="tsXMLIvarName"><xsl:value-of select="local-name()"/></xsl:attribute>
      <xsl:apply-templates select="node()"/>
    </array>
  </xsl:template>

  <xsl:template match="/*/TSTransition[not(@tsXMLIvarName)]">
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:attribute name="tsXMLIvarName">transitionObject</xsl:attribute>
      <xsl:apply-templates select="node()"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
