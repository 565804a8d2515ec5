import { PageFrame } from '../../components/PageFrame';

export function GameModePage() {
  return <PageFrame title="GameModePage" />;
}
