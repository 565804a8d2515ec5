import { PageFrame } from '../../components/PageFrame';

export function CategoryPage() {
  return <PageFrame title="CategoryPage" />;
}
